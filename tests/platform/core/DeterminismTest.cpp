// Two headless runs with one seed give the same trace, bit for bit: positions, random draws and
// times, through updates, fixed steps, invokes and coroutines.
#include "platform/core/Behaviour.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/host/HeadlessHost.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace Engine;

namespace {

using Trace = std::vector<uint32_t>;

// Stores the float's raw bits, so comparing two traces is exact: 0.0 and -0.0 are equal as floats
// but give different words here, and a NaN equals itself if its bits match.
void Put(Trace& t, float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    t.push_back(bits);
}
void Put(Trace& t, const Vector3& v) { Put(t, v.x); Put(t, v.y); Put(t, v.z); }

// Start, the repeating invoke, Update and Hop draw from the same Random, so a change in the order
// in which these run shifts the draws that follow and shows up in the trace.
class Wanderer : public Behaviour {
public:
    explicit Wanderer(Trace* t) : trace(t) {}
    void Start() override {
        velocity = Random::onUnitSphere() * Random::Range(0.5f, 2.f);
        InvokeRepeating([this] { velocity = Quaternions::AngleAxis(Random::Range(-90.f, 90.f), Vectors::up) * velocity; },
                        Random::Range(0.1f, 0.5f), 0.25f);
        StartCoroutine(Hop(this));
    }
    void FixedUpdate() override { transform()->Translate(velocity * Time::deltaTime(), Space::World); }
    void Update() override {
        // The second draw is made only when the first gives 0, so one differing draw also changes
        // how many follow.
        if (Random::Range(0, 10) == 0) transform()->Rotate({0, Random::Range(0.f, 360.f), 0});
        Put(*trace, transform()->position());
        Put(*trace, transform()->eulerAngles());
        Put(*trace, Time::time());
    }
    static Coroutine Hop(Wanderer* self) {
        for (;;) {
            co_await WaitForSeconds(Random::Range(0.2f, 0.6f));
            self->transform()->Translate({0, Random::value(), 0});
            self->trace->push_back(static_cast<uint32_t>(Random::Range(0, 1 << 30)));
        }
    }
    Trace* trace;
    Vector3 velocity{0.f};
};

Trace RunWorld(uint32_t seed) {
    // Declared before the host so that it outlives it: the wanderers write through a pointer to
    // this vector.
    Trace trace;
    HeadlessHost host;
    // Seeding comes before the first frames, because Start already draws the velocity and the
    // invoke delay.
    Random::InitState(seed);
    for (int i = 0; i < 8; ++i) GameObject::Create("w")->AddComponent<Wanderer>(&trace);
    host.RunFor(2.f);
    Time::SetTimeScale(0.5f);
    host.RunFor(1.f);
    return trace;
}

TEST(DeterminismTest, OneSeedGivesOneTrace) {
    const Trace a = RunWorld(1234), b = RunWorld(1234), c = RunWorld(1235);
    // Eight wanderers, 3 seconds at 60 frames (180 updates) and 7 words per update: 3 for
    // position, 3 for angles, 1 for time. The words pushed by Hop make the trace strictly longer
    // than this.
    ASSERT_GT(a.size(), 8u * 180u * 7u);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
}

}  // namespace
