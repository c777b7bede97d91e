// The game clock (scaled, unscaled, fixed steps, frame count) and the shared random generator.
#include "tests/support/EngineTest.h"

#include "platform/core/Behaviour.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"

#include <gmock/gmock.h>

#include <set>

using namespace Engine;

namespace {

// Counts fixed steps and checks the clock inside each one, where deltaTime is the fixed 0.02 s and
// not the frame's length. The expected time is 0.02 times the steps run so far, so the component
// has to be added before the scaled clock has moved.
class FixedCounter : public Behaviour {
public:
    void FixedUpdate() override {
        ++steps;
        EXPECT_TRUE(Time::inFixedTimeStep());
        EXPECT_FLOAT_EQ(Time::deltaTime(), 0.02f);
        // Fixed time advances in whole steps, whatever the frame clock does.
        EXPECT_NEAR(Time::time(), 0.02f * static_cast<float>(totalSteps + steps), 1e-4f);
    }
    // Steps of the current case only. The test adds them to totalSteps before clearing them, since
    // time runs on from case to case.
    int steps = 0;
    int totalSteps = 0;
};

using TimeTest = Testing::EngineTest;

TEST_F(TimeTest, FrameClockScaledAndUnscaled) {
    Step(60);
    EXPECT_EQ(Time::frameCount(), 60);
    EXPECT_NEAR(Time::time(), 1.f, 1e-5f);
    // The first 60 frames bring both clocks to 1 s. The next 60 at half speed add 0.5 s to the
    // scaled clock and 1 s to the unscaled one, hence 1.5 and 2.
    Time::SetTimeScale(0.5f);
    Step(60);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.5f / 60.f);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 1.f / 60.f);
    EXPECT_NEAR(Time::time(), 1.5f, 1e-5f);
    EXPECT_NEAR(Time::unscaledTime(), 2.f, 1e-5f);
    EXPECT_NEAR(Time::realtimeSinceStartup(), 2.f, 1e-5f);   // headless: the unscaled game clock
    // A negative scale is held at 0, so the next frame has a zero delta.
    Time::SetTimeScale(-3.f);
    EXPECT_EQ(Time::timeScale(), 0.f);
    Step();
    EXPECT_EQ(Time::deltaTime(), 0.f);
    EXPECT_FALSE(Time::inFixedTimeStep());
}

TEST_F(TimeTest, FixedStepsFollowScaledTimeAtFiftyPerSecond) {
    auto* counter = GameObject::Create("c")->AddComponent<FixedCounter>();
    Step();   // Start
    struct Case { float scale; int steps; };
    // One second at scale s holds 50 * s steps of 0.02 s: 25 at half speed, none when stopped.
    const Case cases[] = {{1.f, 50}, {0.5f, 25}, {2.f, 100}, {0.f, 0}};
    for (const Case& c : cases) {
        Time::SetTimeScale(c.scale);
        counter->totalSteps += counter->steps;
        counter->steps = 0;
        RunFor(1.f);
        EXPECT_EQ(counter->steps, c.steps) << "time scale " << c.scale;
    }
}

TEST_F(TimeTest, ALongFrameIsCutToTheMaximumDelta) {
    // The unscaled delta is cut as well, not just the scaled clock.
    FrameLoop::Step(2.f);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), Time::maximumDeltaTime());
    EXPECT_FLOAT_EQ(Time::time(), Time::maximumDeltaTime());
}

TEST(RandomTest, IntRangeExcludesItsUpperBoundAndReachesEveryOtherValue) {
    Random::InitState(7);
    struct Case { int min, max; };
    // The last case starts at the lowest int, written as a difference because 2147483648 does not
    // fit an int; it holds three values. No range here has more than four, so 400 draws are ample
    // to meet each one.
    for (const Case c : {Case{0, 3}, Case{-2, 2}, Case{10, 11}, Case{-2147483647 - 1, -2147483647 + 2}}) {
        std::set<int> seen;
        for (int i = 0; i < 400; ++i) {
            const int v = Random::Range(c.min, c.max);
            ASSERT_GE(v, c.min);
            ASSERT_LT(v, c.max);
            seen.insert(v);
        }
        EXPECT_EQ(static_cast<int64_t>(seen.size()), int64_t{c.max} - c.min) << c.min << ".." << c.max;
    }
    // An empty or reversed range gives back its first argument.
    EXPECT_EQ(Random::Range(5, 5), 5);
    EXPECT_EQ(Random::Range(5, 1), 5);
    for (int i = 0; i < 1000; ++i) {
        // This range is 4294967295 wide, more than a signed int can hold, so plain int subtraction
        // would overflow.
        const int v = Random::Range(-2147483647 - 1, 2147483647);
        ASSERT_LT(v, 2147483647);
    }
}

TEST(RandomTest, FloatRangeIncludesBothEndsAndNeverLeavesThem) {
    // Seeds whose first draw is the top and the bottom of the generator's scale.
    constexpr uint32_t kTopSeed = 10234613, kBottomSeed = 9078256;
    struct Case { float min, max; };
    // Ranges where min + (max - min) rounds above max.
    for (const Case c : {Case{-1.7f, 0.7f}, Case{-0.3f, 1.1f}, Case{-1.7f, -0.3f}, Case{0.f, 1.f}}) {
        Random::InitState(kTopSeed);
        EXPECT_EQ(Random::Range(c.min, c.max), c.max);
        Random::InitState(kBottomSeed);
        EXPECT_EQ(Random::Range(c.min, c.max), c.min);
        Random::InitState(3);
        for (int i = 0; i < 1000; ++i) {
            const float v = Random::Range(c.min, c.max);
            ASSERT_GE(v, c.min);
            ASSERT_LE(v, c.max);
        }
    }
    Random::InitState(kTopSeed);
    EXPECT_EQ(Random::value(), 1.f);
    EXPECT_EQ(Random::Range(2.5f, 2.5f), 2.5f);
}

TEST(RandomTest, OneSeedOneSequence) {
    auto draw = [](uint32_t seed) {
        Random::InitState(seed);
        std::vector<float> v;
        // Float and int draws alternate, so both overloads are held to the one sequence. The ints
        // stay below 1000 and convert to float exactly.
        for (int i = 0; i < 50; ++i) v.push_back(i % 2 ? Random::Range(0.f, 10.f) : static_cast<float>(Random::Range(0, 1000)));
        v.push_back(Random::insideUnitCircle().x);
        v.push_back(Random::onUnitSphere().z);
        return v;
    };
    EXPECT_EQ(draw(42), draw(42));
    EXPECT_NE(draw(42), draw(43));
}

TEST(RandomTest, GeometricDrawsStayInTheirShapes) {
    Random::InitState(11);
    for (int i = 0; i < 500; ++i) {
        EXPECT_LE(glm::length(Random::insideUnitCircle()), 1.f + 1e-6f);
        EXPECT_LE(glm::length(Random::insideUnitSphere()), 1.f + 1e-6f);
        EXPECT_NEAR(glm::length(Random::onUnitSphere()), 1.f, 1e-5f);
        EXPECT_NEAR(glm::length(Random::rotation()), 1.f, 1e-5f);
    }
}

}  // namespace
