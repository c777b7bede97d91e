#include "PhysicsTestSupport.h"
#include "tests/support/AllocationCounter.h"

#include <vector>

using namespace Engine;

namespace {

class PoolingTest : public Testing::PhysicsTest {};

struct EnterCounter : Behaviour {
    int enters = 0;
    void OnTriggerEnter(Collider*) override { ++enters; }
};

// Level pieces go back to a pool between levels and come out again, rescaled and moved: warm, that
// round trip through the physics world allocates nothing, and the pieces work as before after it.
TEST_F(PoolingTest, WarmPiecesLeaveAndReenterTheWorldWithoutAllocating) {
    GameObject* floor = Make("floor", {0.f, -0.5f, 0.f});
    Box(floor, {60.f, 1.f, 60.f});

    // 20 bodies: 10 dynamic balls resting on the floor, 10 kinematic bars with a solid box and a
    // trigger tip on a child; 40 static trigger zones, two over each body.
    std::vector<GameObject*> pieces;
    std::vector<Rigidbody*> balls;
    std::vector<GameObject*> bars;
    std::vector<EnterCounter*> counters;
    for (int i = 0; i < 20; ++i) {
        const float x = static_cast<float>(i) * 3.f - 30.f;
        GameObject* go = Make(i < 10 ? "ball" : "bar", {x, 0.5f, 0.f});
        if (i < 10) {
            Sphere(go, 0.5f);
            balls.push_back(Body(go));
        } else {
            Box(go, {1.f, 0.5f, 0.5f});
            Body(go, /*kinematic=*/true);
            Sphere(Make("tip", {0.f, 0.f, 1.f}, go->transform()), 0.2f, /*trigger=*/true);
            bars.push_back(go);
        }
        counters.push_back(go->AddComponent<EnterCounter>());
        pieces.push_back(go);
        for (float dz : {-0.25f, 0.75f}) {
            GameObject* zone = Make("zone", {x, 0.5f, dz});
            Sphere(zone, 0.4f, /*trigger=*/true);
            pieces.push_back(zone);
        }
    }
    Step(20);   // the balls settle

    int cycle = 0;
    auto roundTrip = [&] {
        for (GameObject* go : pieces) go->SetActive(false);
        Step();
        // Out of the pool at another size and place, as the next level wants them.
        const bool away = cycle % 2 == 0;
        for (GameObject* bar : bars) {
            bar->transform()->SetLocalScale(Vector3(away ? 1.2f : 1.f));
            bar->transform()->SetPosition(bar->transform()->position() + Vector3(0.f, 0.f, away ? 5.f : -5.f));
        }
        for (GameObject* go : pieces) go->SetActive(true);
        Step(3);
        ++cycle;
    };
    roundTrip();   // warm-up: pools, lists and Bullet's caches reach their sizes
    int entersBefore = 0;
    for (const EnterCounter* c : counters) entersBefore += c->enters;
    {
        Testing::AllocationCounter allocations;
        roundTrip();
        EXPECT_EQ(allocations.count(), 0u);
    }

    // Every piece re-entered the world: each body meets its two zones afresh (the bars, away in
    // the warm-up, are back over theirs at their first size).
    int entersAfter = 0;
    for (const EnterCounter* c : counters) entersAfter += c->enters;
    EXPECT_EQ(entersAfter - entersBefore, 40);
    for (Rigidbody* ball : balls) EXPECT_NEAR(ball->transform()->position().y, 0.5f, 0.05f) << "rests on the floor";
    RaycastHit hit;
    const Vector3 bar = bars.front()->transform()->position();
    ASSERT_TRUE(Physics::Raycast(bar + Vector3(0.f, 5.f, 0.f), Vectors::down, hit, 10.f, Physics::AllLayers, QueryTriggers::Ignore));
    EXPECT_EQ(hit.collider, bars.front()->GetComponent<BoxCollider>());
    EXPECT_NEAR(hit.point.y, 0.75f, 1e-3f) << "its box at its size again";
}

// A piece keeps its Bullet objects while out of the world, but what changed meanwhile counts.
TEST_F(PoolingTest, ChangesWhileOutOfTheWorldHoldWhenItComesBack) {
    GameObject* crate = Make("crate", {0.f, 0.f, 0.f});
    BoxCollider* box = Box(crate, Vector3(1.f));
    GameObject* ball = Make("ball", {5.f, 0.f, 0.f});
    Sphere(ball, 0.5f);
    Rigidbody* rb = Body(ball);
    rb->SetUseGravity(false);
    Step(2);

    box->SetEnabled(false);
    box->SetSize(Vector3(4.f));
    ball->SetActive(false);
    ball->transform()->SetPosition({5.f, 10.f, 0.f});
    rb->SetUseGravity(true);
    Step();
    box->SetEnabled(true);
    ball->SetActive(true);
    Step();

    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0.f, 5.f, 0.f}, Vectors::down, hit));
    EXPECT_NEAR(hit.point.y, 2.f, 1e-3f) << "the box at its new size";
    EXPECT_NEAR(ball->transform()->position().y, 10.f, 0.01f) << "where it was put";
    EXPECT_NEAR(rb->velocity().y, -9.81f * 0.02f, 1e-3f) << "falling, as the gravity it was given says";
}

}  // namespace
