/*
 * Casts rays along +z at small scenes of boxes and checks which collider is reported, at what
 * distance, and when nothing is. One test runs a row of boxes through different layer masks,
 * trigger settings and reaches; the other moves, parents, scales and disables colliders between
 * casts. Neither runs a physics step, so each cast has to see the scene as it stands at that
 * moment.
 */
#include "PhysicsTestSupport.h"

using namespace Engine;

namespace {

class RaycastTest : public Testing::PhysicsTest {};

TEST_F(RaycastTest, FindsTheNearestColliderOnTheMaskedLayers) {
    GameObject* nearBox = Make("near", {0.f, 0.f, 5.f});
    Box(nearBox, Vector3(1.f));
    GameObject* farBox = Make("far", {0.f, 0.f, 10.f});
    Box(farBox, Vector3(1.f));
    farBox->SetLayer(8);
    GameObject* hidden = Make("hidden", {0.f, 0.f, 3.f});
    Box(hidden, Vector3(1.f));
    hidden->SetLayer(Physics::IgnoreRaycastLayer);
    GameObject* zone = Make("zone", {0.f, 0.f, 2.f});
    Box(zone, Vector3(1.f), /*trigger=*/true);

    struct Case { int mask; QueryTriggers triggers; float maxDistance; const char* expected; float distance; };
    // Each box is 1 wide, so its near face lies 0.5 before its centre: the zone at z 2 is hit at
    // 1.5, the near box at z 5 at 4.5. A reach of 4 therefore misses the near box, and mask 0
    // selects no layer.
    const Case cases[] = {
        {Physics::DefaultRaycastLayers, QueryTriggers::Collide, INFINITY, "zone", 1.5f},
        {Physics::DefaultRaycastLayers, QueryTriggers::Ignore, INFINITY, "near", 4.5f},
        {1 << 8, QueryTriggers::Collide, INFINITY, "far", 9.5f},
        {1 << Physics::IgnoreRaycastLayer, QueryTriggers::Collide, INFINITY, "hidden", 2.5f},
        {Physics::DefaultRaycastLayers, QueryTriggers::Ignore, 4.f, nullptr, 0.f},   // out of reach
        {0, QueryTriggers::Collide, INFINITY, nullptr, 0.f},
    };
    for (const Case& c : cases) {
        RaycastHit hit;
        // The direction has length 2, yet distances must come out in world units: the near box
        // reads 4.5, not 2.25.
        const bool found = Physics::Raycast({0.f, 0.f, 0.f}, {0.f, 0.f, 2.f}, hit, c.maxDistance, c.mask, c.triggers);
        ASSERT_EQ(found, c.expected != nullptr) << "mask " << c.mask;
        EXPECT_EQ(Physics::Raycast({0.f, 0.f, 0.f}, {0.f, 0.f, 1.f}, c.maxDistance, c.mask, c.triggers), found);
        if (!found) continue;
        EXPECT_EQ(hit.collider->gameObject()->name(), c.expected);
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f) << c.expected;
        EXPECT_NEAR(hit.point.z, c.distance, 1e-3f);
        EXPECT_NEAR(hit.normal.z, -1.f, 1e-3f);
        EXPECT_EQ(hit.transform, hit.collider->transform());
    }
}

TEST_F(RaycastTest, SeesMovedScaledAndChildColliders) {
    GameObject* parent = Make("parent", {0.f, 0.f, 0.f});
    parent->transform()->SetLocalScale(Vector3(2.f));
    GameObject* child = Make("child", {0.f, 0.f, 3.f}, parent->transform());   // world z 6, half size 1
    BoxCollider* box = Box(child, Vector3(1.f));
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0.f, 0.f, 0.f}, Vectors::forward, hit));
    EXPECT_NEAR(hit.distance, 5.f, 1e-3f);
    EXPECT_EQ(hit.rigidbody, nullptr);

    child->transform()->SetPosition({0.f, 0.f, 20.f});   // seen at once, without a step
    ASSERT_TRUE(Physics::Raycast({0.f, 0.f, 0.f}, Vectors::forward, hit));
    // World z 20 less the scaled half size of 1. Taken as a local position, 20 would be doubled by
    // the parent and give 39.
    EXPECT_NEAR(hit.distance, 19.f, 1e-3f);

    // One of several colliders of a body: the hit names that collider and its body.
    GameObject* body = Make("body", {0.f, 0.f, 30.f});
    Box(body, Vector3(1.f));
    GameObject* side = Make("side", {0.f, 5.f, 0.f}, body->transform());
    BoxCollider* sideBox = Box(side, Vector3(1.f));
    side->SetLayer(9);
    Rigidbody* rb = Body(body, /*kinematic=*/true);
    ASSERT_TRUE(Physics::Raycast({0.f, 5.f, 0.f}, Vectors::forward, hit, INFINITY, 1 << 9));
    EXPECT_EQ(hit.collider, sideBox);
    EXPECT_EQ(hit.rigidbody, rb);
    EXPECT_NEAR(hit.distance, 29.5f, 1e-3f);
    EXPECT_FALSE(Physics::Raycast({0.f, 0.f, 25.f}, Vectors::forward, hit, INFINITY, 1 << 9)) << "its sibling is on layer 0";
    // With this box off, the next collider on the axis is the body's, whose face at 29.5 is beyond
    // the reach of 25.
    box->SetEnabled(false);
    EXPECT_FALSE(Physics::Raycast({0.f, 0.f, 0.f}, Vectors::forward, hit, 25.f));
    EXPECT_FALSE(Physics::Raycast({0.f, 0.f, 0.f}, Vector3(0.f), hit)) << "no direction";
}

}  // namespace
