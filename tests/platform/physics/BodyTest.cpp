/*
 * Checks how rigid bodies and colliders behave in the physics world: falling, forces, drag,
 * kinematic motion, collision events, and which body a collider belongs to. The tests build a
 * small scene with the fixture's helpers, advance it in fixed steps of 0.02 s and compare
 * transforms, velocities and recorded events with values worked out by hand. Where a change has to
 * pass through the simulation, a step comes between it and its check. The closing tests turn to
 * field copying and world reset.
 */
#include "PhysicsTestSupport.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/Instantiate.h"
#include "platform/math/Quaternion.h"

#include <cmath>

using namespace Engine;
using Testing::Recorder;

namespace {

class BodyTest : public Testing::PhysicsTest {};

TEST_F(BodyTest, BodyWithGravityFallsOntoTheFloorAndRestsThere) {
    GameObject* floor = Make("floor", {0.f, -0.5f, 0.f});
    Box(floor, {20.f, 1.f, 20.f});
    GameObject* ball = Make("ball", {0.f, 10.f, 0.f});
    Sphere(ball, 0.5f);
    Rigidbody* rb = Body(ball);
    auto* log = ball->AddComponent<Recorder>();

    RunFor(1.f);   // 50 steps of free fall
    // Bullet advances velocity before position, so 50 steps drop the ball 9.81 * 0.02 * 0.02 * (50
    // * 51 / 2) = 5.00 m, not the exact 4.905 m; the tolerance covers that gap.
    EXPECT_NEAR(ball->transform()->position().y, 10.f - 0.5f * 9.81f, 0.15f);
    EXPECT_NEAR(rb->velocity().y, -9.81f, 0.05f);
    EXPECT_TRUE(log->events.empty());

    RunFor(3.f);
    // The floor's top face lies at -0.5 + 1 / 2 = 0, so a ball of radius 0.5 rests with its centre
    // at 0.5.
    EXPECT_NEAR(ball->transform()->position().y, 0.5f, 0.05f);
    EXPECT_EQ(log->Folded(), std::vector<std::string>{"hit floor"}) << "lands once and stays in touch";
    ASSERT_FALSE(log->hits.empty());
    const Collision& hit = log->hits.front();
    EXPECT_EQ(hit.collider, floor->GetComponent<BoxCollider>());
    EXPECT_EQ(hit.rigidbody, nullptr);
    ASSERT_GE(hit.contactCount, 1);
    EXPECT_NEAR(hit.GetContact(0).normal.y, 1.f, 0.01f) << "points from the floor to the ball";
    // Relative velocity is the other side's minus one's own, hence positive here. A 9.5 m fall
    // ends at about sqrt(2 * 9.81 * 9.5) = 13.7 m/s, well clear of the bound.
    EXPECT_GT(hit.relativeVelocity.y, 5.f) << "the floor rushes up at the falling ball";
    EXPECT_THROW(hit.GetContact(hit.contactCount), std::out_of_range);
}

// Force and Acceleration are spread over the step, Impulse and VelocityChange act at once; Force
// and Impulse are divided by the mass. With a mass of 2 the rows give 8, 2, 5 and 3 m/s.
TEST_F(BodyTest, ForceModesChangeVelocityByTheirRules) {
    struct Case { ForceMode mode; float mass; float force; float expectedSpeed; };
    const Case cases[] = {
        {ForceMode::Force, 2.f, 800.f, 800.f / 2.f * 0.02f},   // over one step of 0.02 s
        {ForceMode::Acceleration, 2.f, 100.f, 100.f * 0.02f},
        {ForceMode::Impulse, 2.f, 10.f, 5.f},
        {ForceMode::VelocityChange, 2.f, 3.f, 3.f},
    };
    for (const Case& c : cases) {
        GameObject* go = Make("thrown", {0.f, 0.f, 0.f});
        Sphere(go, 0.5f);
        Rigidbody* rb = Body(go);
        rb->SetUseGravity(false);
        rb->SetMass(c.mass);
        rb->AddForce({0.f, c.force, 0.f}, c.mode);
        Step();
        EXPECT_NEAR(rb->velocity().y, c.expectedSpeed, 1e-3f) << "mode " << static_cast<int>(c.mode);
        // With gravity off, a second step must leave the speed alone; a force that was not cleared
        // would take the first row from 8 to 16 m/s.
        Step();
        EXPECT_NEAR(rb->velocity().y, c.expectedSpeed, 1e-3f) << "a force lasts one step only";
        EXPECT_GT(go->transform()->position().y, 0.f);
        // Each case starts at the origin, and the last sphere has moved only a little, 0.32 m in
        // the first case. Left in place it would overlap the next one and disturb its speed.
        Object::DestroyImmediate(go);
    }
}

TEST_F(BodyTest, ThrownOffAPlatformItLeavesAndTumblesWithinItsLimit) {
    GameObject* floor = Make("floor", {0.f, -0.5f, 0.f});
    Box(floor, {20.f, 1.f, 20.f});
    GameObject* bridge = Make("bridge", {0.f, 0.26f, 0.f});
    Box(bridge, {3.f, 0.5f, 1.f});
    Rigidbody* rb = Body(bridge, /*kinematic=*/true);
    auto* log = bridge->AddComponent<Recorder>();
    Step(5);
    EXPECT_TRUE(log->events.empty()) << "kinematic against static: no collision";

    rb->SetIsKinematic(false);
    Step(20);   // falls the hair onto the floor and settles
    EXPECT_EQ(log->Folded(), std::vector<std::string>{"hit floor"});
    rb->AddForce(Vector3(0.2f, 1.f, 0.1f) * 800.f);
    rb->SetAngularVelocity({200.f, 300.f, 100.f});
    // The requested spin is about 374 rad/s long. It reads back as 7 with no step in between, so
    // the limit doesn't wait for the simulation.
    EXPECT_NEAR(glm::length(rb->angularVelocity()), 7.f, 1e-3f) << "kept within maxAngularVelocity";
    Step(10);
    EXPECT_EQ(log->Folded(), (std::vector<std::string>{"hit floor", "part floor"}));
    EXPECT_GT(bridge->transform()->position().y, 2.f);
    EXPECT_GT(Quaternions::Angle(bridge->transform()->rotation(), Quaternions::identity), 20.f);
}

TEST_F(BodyTest, KinematicBodyFollowsItsTransformAndIgnoresForces) {
    GameObject* go = Make("bar", {0.f, 5.f, 0.f});
    Box(go, Vector3(1.f));
    Rigidbody* rb = Body(go, /*kinematic=*/true);
    rb->AddForce({0.f, 1000.f, 0.f}, ForceMode::Impulse);
    Step(10);
    EXPECT_EQ(go->transform()->position(), Vector3(0.f, 5.f, 0.f)) << "no gravity, no force";
    // Writing the transform carries the body along at the next step; MovePosition and MoveRotation
    // below go the other way, from the body to the transform.
    go->transform()->SetPosition({3.f, 5.f, 0.f});
    Step();
    EXPECT_NEAR(rb->position().x, 3.f, 1e-5f);
    rb->MovePosition({4.f, 5.f, 1.f});
    rb->MoveRotation(Quaternions::Euler(0.f, 90.f, 0.f));
    Step();
    EXPECT_NEAR(Vectors::Distance(go->transform()->position(), {4.f, 5.f, 1.f}), 0.f, 1e-5f);
    EXPECT_NEAR(go->transform()->eulerAngles().y, 90.f, 0.01f);
}

TEST_F(BodyTest, KinematicBodyPushesADynamicOne) {
    GameObject* pusher = Make("pusher", {-2.f, 0.f, 0.f});
    Box(pusher, Vector3(1.f));
    Rigidbody* kinematic = Body(pusher, true);
    GameObject* crate = Make("crate", {0.f, 0.f, 0.f});
    Box(crate, Vector3(1.f));
    Body(crate)->SetUseGravity(false);
    // The pusher advances 0.05 m a step, and its face reaches the crate's at x = -0.5 after 20
    // steps. It ends at x = 0.5 with its face at 1, so the crate must have been shoved along.
    for (int i = 1; i <= 50; ++i) {
        kinematic->MovePosition({-2.f + 0.05f * static_cast<float>(i), 0.f, 0.f});
        Step();
    }
    EXPECT_GT(crate->transform()->position().x, 0.4f);
}

TEST_F(BodyTest, DragSlowsAndGravityCanBeSwitchedOff) {
    GameObject* go = Make("drifter", {0.f, 0.f, 0.f});
    Sphere(go, 0.5f);
    Rigidbody* rb = Body(go);
    rb->SetUseGravity(false);
    rb->SetDrag(1.f);
    rb->SetVelocity({10.f, 0.f, 0.f});
    Step(50);
    // Drag divides the velocity by 1 + drag * 0.02 in each step: 10 / 1.02^50 = 3.72. The
    // tolerance is tight enough to tell this from the continuous 10 / e = 3.68.
    EXPECT_NEAR(rb->velocity().x, 10.f * std::pow(1.f / 1.02f, 50.f), 1e-2f);
    EXPECT_EQ(rb->velocity().y, 0.f);
    Physics::SetGravity({0.f, -20.f, 0.f});
    rb->SetUseGravity(true);
    rb->SetDrag(0.f);
    Step(10);
    EXPECT_NEAR(rb->velocity().y, -20.f * 0.2f, 1e-2f);
}

TEST_F(BodyTest, ChildCollidersMakeUpTheNearestBodyAboveThem) {
    // Two boxes on children of one body, the body's own object bare: they fall together and the
    // body spins about their middle, not about its pivot.
    GameObject* root = Make("root", {0.f, 0.f, 0.f});
    GameObject* left = Make("left", {2.f, 0.f, 0.f}, root->transform());
    GameObject* right = Make("right", {4.f, 0.f, 0.f}, root->transform());
    BoxCollider* leftBox = Box(left, Vector3(1.f));
    Box(right, Vector3(1.f));
    Rigidbody* rb = Body(root);
    EXPECT_EQ(leftBox->attachedRigidbody(), rb);
    rb->SetUseGravity(false);
    rb->SetAngularVelocity({0.f, 3.f, 0.f});
    Step(25);
    const Vector3 middle = (left->transform()->position() + right->transform()->position()) * 0.5f;
    // 25 steps at 3 rad/s turn the body by up to 1.5 rad. Spinning about the pivot at the origin
    // would have swung the middle away from x = 3.
    EXPECT_NEAR(Vectors::Distance(middle, {3.f, 0.f, 0.f}), 0.f, 1e-3f);
    EXPECT_NEAR(Vectors::Distance(left->transform()->position(), right->transform()->position()), 2.f, 1e-3f);

    // Without the body they are static colliders of their own.
    Object::DestroyImmediate(rb);
    EXPECT_EQ(leftBox->attachedRigidbody(), nullptr);
    RaycastHit hit;
    const Vector3 at = left->transform()->position();
    EXPECT_TRUE(Physics::Raycast(at + Vector3(0.f, 5.f, 0.f), Vectors::down, hit));
    EXPECT_EQ(hit.collider, leftBox);
}

TEST_F(BodyTest, AColliderBelongsToTheBodyAboveItWhereverItsObjectOrAnAncestorIsMoved) {
    // The body a collider belongs to is looked up again when the hierarchy changes, also when it
    // is an object above the collider's that gets a new parent.
    GameObject* a = Make("a", {0.f, 0.f, 0.f});
    GameObject* b = Make("b", {10.f, 0.f, 0.f});
    Rigidbody* bodyA = Body(a);
    Rigidbody* bodyB = Body(b);
    bodyA->SetUseGravity(false);
    bodyB->SetUseGravity(false);
    GameObject* holder = Make("holder", {1.f, 0.f, 0.f}, a->transform());
    GameObject* part = Make("part", {1.f, 0.f, 0.f}, holder->transform());
    BoxCollider* box = Box(part, Vector3(1.f));
    Step();
    EXPECT_EQ(box->attachedRigidbody(), bodyA);
    for (int i = 0; i < 5; ++i) {   // moving alone changes nothing
        part->transform()->SetLocalPosition({1.f + 0.1f * static_cast<float>(i), 0.f, 0.f});
        Step();
    }
    EXPECT_EQ(box->attachedRigidbody(), bodyA);
    // Only the holder gets a new parent; the part's own parent stays the same, so a lookup that
    // watched just the collider's object would keep bodyA.
    holder->transform()->SetParent(b->transform());
    Step();
    EXPECT_EQ(box->attachedRigidbody(), bodyB) << "its holder moved under the other body";
    part->transform()->SetParent(nullptr);
    Step();
    EXPECT_EQ(box->attachedRigidbody(), nullptr);
    part->transform()->SetParent(a->transform());
    Step();
    EXPECT_EQ(box->attachedRigidbody(), bodyA);
}

TEST_F(BodyTest, ChangingABodysCollidersKeepsItsContact) {
    // A resting body gains a second collider, loses its first and has the last one resized:
    // it stays in touch with the floor throughout, with no exit and no second enter.
    GameObject* floor = Make("floor", {0.f, -0.5f, 0.f});
    Box(floor, {20.f, 1.f, 20.f});
    GameObject* crate = Make("crate", {0.f, 0.5f, 0.f});
    BoxCollider* first = Box(crate, Vector3(1.f));
    Body(crate);
    auto* log = crate->AddComponent<Recorder>();
    Step(30);
    ASSERT_EQ(log->Folded(), std::vector<std::string>{"hit floor"});

    GameObject* lid = Make("lid", {0.f, 0.f, 0.f}, crate->transform());
    // The lid sits at the crate's centre, so its box fills the same space as the first and already
    // touches the floor when that one is destroyed. Adding it after the removal would leave the
    // body without a collider in between.
    BoxCollider* second = Box(lid, Vector3(1.f));
    Step(10);
    Object::DestroyImmediate(first);
    Step(10);
    // Width and depth grow but the height stays 1, so the underside remains on the floor and the
    // crate's centre at 0.5.
    second->SetSize({2.f, 1.f, 2.f});
    Step(30);
    EXPECT_EQ(log->Folded(), std::vector<std::string>{"hit floor"});
    EXPECT_NEAR(crate->transform()->position().y, 0.5f, 0.05f);
}

TEST_F(BodyTest, SerializedFieldsAreRegisteredAndCopied) {
    GameObject* original = Make("original", {0.f, 0.f, 0.f});
    Rigidbody* rb = Body(original, true);
    rb->SetMass(3.f);
    rb->SetUseGravity(false);
    auto* capsule = original->AddComponent<CapsuleCollider>();
    capsule->SetIsTrigger(true);
    capsule->SetRadius(0.3f);
    capsule->SetHeight(4.f);
    capsule->SetDirection(0);
    capsule->SetCenter({0.f, 1.f, 0.f});
    // The refused call must leave the 0 set before it, which the copy is checked for below.
    EXPECT_THROW(capsule->SetDirection(3), std::out_of_range);

    const ComponentType* type = ComponentRegistry::Find("CapsuleCollider");
    ASSERT_NE(type, nullptr);
    EXPECT_NE(type->FindField("isTrigger"), nullptr) << "inherited from Collider";
    EXPECT_NE(ComponentRegistry::Find("BoxCollider")->FindField("size"), nullptr);
    EXPECT_NE(ComponentRegistry::Find("SphereCollider")->FindField("radius"), nullptr);

    GameObject* copy = Instantiate(original);
    auto* copyBody = copy->GetComponent<Rigidbody>();
    auto* copyCapsule = copy->GetComponent<CapsuleCollider>();
    ASSERT_TRUE(copyBody && copyCapsule);
    EXPECT_TRUE(copyBody->isKinematic());
    EXPECT_FALSE(copyBody->useGravity());
    EXPECT_EQ(copyBody->mass(), 3.f);
    EXPECT_TRUE(copyCapsule->isTrigger());
    EXPECT_EQ(copyCapsule->radius(), 0.3f);
    EXPECT_EQ(copyCapsule->height(), 4.f);
    EXPECT_EQ(copyCapsule->direction(), 0);
    EXPECT_EQ(copyCapsule->center(), Vector3(0.f, 1.f, 0.f));
}

TEST_F(BodyTest, ResetEmptiesTheWorld) {
    Physics::SetGravity({0.f, -1.f, 0.f});
    GameObject* go = Make("ball", {0.f, 0.f, 0.f});
    Sphere(go, 0.5f);
    Body(go);
    Step();
    // The ball sank just 0.0004 m in its one step, so it would still stand in the path of the ray
    // below if the reset had left it in the world.
    FrameLoop::Reset();
    EXPECT_EQ(Physics::gravity(), Vector3(0.f, -9.81f, 0.f));
    EXPECT_FALSE(Physics::Raycast({0.f, 5.f, 0.f}, Vectors::down));
}

}  // namespace
