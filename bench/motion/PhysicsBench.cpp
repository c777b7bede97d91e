// One physics step with 100 dynamic bodies resting on a floor and 50 kinematic triggers sweeping
// over them, against the bare Bullet world stepping the same bodies.
#include "bench/support/HeapCount.h"
#include "platform/core/GameObject.h"
#include "platform/host/HeadlessHost.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace Engine;

namespace {

// Runs the same scene through the engine's physics and through a hand-built Bullet world, so the
// difference is the engine's own cost. BodyPlace and TriggerPlace feed both, which keeps the
// layouts and paths equal. In each run a local advance places the triggers for the current step
// number, simulates kStep seconds and raises the number. The settling steps and the timed loop
// share that number, so the triggers never jump between them.
constexpr float kStep = 0.02f;
constexpr int kBodies = 100;
constexpr int kTriggers = 50;
constexpr int kSettleSteps = 150;

// A 10 by 10 grid: body 0 at (-7, 0.5, -7), body 99 at (6.5, 0.5, 6.5). The height equals the ball
// radius, so the balls start touching the floor, whose top is at 0, and the spacing of 1.5 leaves
// them 0.5 apart.
Vector3 BodyPlace(int i) { return {static_cast<float>(i % 10) * 1.5f - 7.f, 0.5f, static_cast<float>(i / 10) * 1.5f - 7.f}; }

// Trigger i circles the field; all of them together cross the resting bodies all the time.
Vector3 TriggerPlace(int i, int step) {
    // A turn takes about 126 steps. Trigger 7 at step 10 has angle 4.9 + 0.5 = 5.4 and radius 1 +
    // 2 * 1.5 = 4.
    const float angle = static_cast<float>(i) * 0.7f + static_cast<float>(step) * 0.05f;
    const float radius = 1.f + static_cast<float>(i % 5) * 1.5f;
    return {radius * std::cos(angle), 0.5f, radius * std::sin(angle)};
}

void BM_PhysicsStep(benchmark::State& state) {
    HeadlessHost host;
    GameObject* floor = GameObject::Create("floor");
    floor->transform()->SetPosition({0.f, -0.5f, 0.f});
    floor->AddComponent<BoxCollider>()->SetSize({40.f, 1.f, 40.f});
    for (int i = 0; i < kBodies; ++i) {
        GameObject* go = GameObject::Create("body");
        go->transform()->SetPosition(BodyPlace(i));
        go->AddComponent<SphereCollider>()->SetRadius(0.5f);
        go->AddComponent<Rigidbody>();
    }
    std::vector<Transform*> triggers;
    for (int i = 0; i < kTriggers; ++i) {
        GameObject* go = GameObject::Create("trigger");
        go->AddComponent<Rigidbody>()->SetIsKinematic(true);
        auto* sphere = go->AddComponent<SphereCollider>();
        sphere->SetRadius(0.4f);
        sphere->SetIsTrigger(true);
        triggers.push_back(go->transform());
    }
    int step = 0;
    auto advance = [&] {
        for (int i = 0; i < kTriggers; ++i) triggers[static_cast<size_t>(i)]->SetPosition(TriggerPlace(i, step));
        Physics::Simulate(kStep);
        ++step;
    };
    // Three simulated seconds, left out of both the timing and the allocation count, so that
    // start-up work does not weigh on the result.
    for (int i = 0; i < kSettleSteps; ++i) advance();
    const size_t heapBefore = Bench::ThreadAllocations();
    for (auto _ : state) advance();
    state.counters["allocs/step"] =
        static_cast<double>(Bench::ThreadAllocations() - heapBefore) / static_cast<double>(state.iterations());
}

// Carries a trigger's position into Bullet, which reads the motion state of an active kinematic
// body on each step. Nothing is written back, because the simulation does not move such bodies.
class KinematicPose final : public btMotionState {
public:
    btTransform pose = btTransform::getIdentity();
    void getWorldTransform(btTransform& t) const override { t = pose; }
    void setWorldTransform(const btTransform&) override {}
};

void BM_PhysicsStepBaseline(benchmark::State& state) {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &config);
    world.setGravity({0.f, -9.81f, 0.f});

    // Bullet takes half extents, so this is the same 40 by 1 by 40 floor.
    btBoxShape floorShape({20.f, 0.5f, 20.f});
    btDefaultMotionState floorPose(btTransform(btQuaternion::getIdentity(), {0.f, -0.5f, 0.f}));
    btRigidBody floor(btRigidBody::btRigidBodyConstructionInfo(0.f, &floorPose, &floorShape));   // static: asleep
    world.addRigidBody(&floor);

    btSphereShape ball(0.5f);
    btVector3 inertia;
    ball.calculateLocalInertia(1.f, inertia);
    // Bodies keep raw pointers to their motion states. The unique_ptr elements keep those
    // addresses fixed while the vector grows, and declaring motions before bodies makes the states
    // outlive them.
    std::vector<std::unique_ptr<btDefaultMotionState>> motions;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    for (int i = 0; i < kBodies; ++i) {
        const Vector3 p = BodyPlace(i);
        motions.push_back(std::make_unique<btDefaultMotionState>(btTransform(btQuaternion::getIdentity(), {p.x, p.y, p.z})));
        bodies.push_back(std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(1.f, motions.back().get(), &ball, inertia)));
        world.addRigidBody(bodies.back().get());
    }
    btSphereShape triggerShape(0.4f);
    std::vector<std::unique_ptr<KinematicPose>> poses;
    std::vector<std::unique_ptr<btRigidBody>> triggers;
    for (int i = 0; i < kTriggers; ++i) {
        poses.push_back(std::make_unique<KinematicPose>());
        auto body = std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(0.f, poses.back().get(), &triggerShape));
        // Replaces the static flag that zero mass gave the body. It has to come before
        // addRigidBody, which sorts bodies by these flags. Contacts are still found, but they push
        // nothing.
        body->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
        // A sleeping kinematic body would no longer have its pose read, and the trigger would
        // stop.
        body->setActivationState(DISABLE_DEACTIVATION);
        world.addRigidBody(body.get());
        triggers.push_back(std::move(body));
    }
    int step = 0;
    auto advance = [&] {
        for (int i = 0; i < kTriggers; ++i) {
            const Vector3 p = TriggerPlace(i, step);
            poses[static_cast<size_t>(i)]->pose.setOrigin({p.x, p.y, p.z});
        }
        // With zero substeps allowed, Bullet takes exactly one step of the given length instead of
        // saving up time for fixed ones.
        world.stepSimulation(kStep, 0, kStep);
        ++step;
    };
    for (int i = 0; i < kSettleSteps; ++i) advance();
    for (auto _ : state) advance();
    // The bodies are declared after the world and so are destroyed before it; the world must let
    // go of them first or its destructor would follow dead pointers.
    for (auto& b : triggers) world.removeRigidBody(b.get());
    for (auto& b : bodies) world.removeRigidBody(b.get());
    world.removeRigidBody(&floor);
}

}  // namespace

BENCHMARK(BM_PhysicsStep)->Name("PhysicsStep")->Arg(kBodies)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PhysicsStepBaseline)->Name("PhysicsStep/baseline")->Arg(kBodies)->Unit(benchmark::kMicrosecond);
