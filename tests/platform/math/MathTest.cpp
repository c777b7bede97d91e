// Angle helpers, rotations read back as Euler angles, and colours.
#include "platform/math/Color.h"
#include "platform/math/Mathf.h"
#include "platform/math/Quaternion.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace Engine;

namespace {

TEST(MathfTest, AngleHelpers) {
    struct Case { float current, target, delta; };
    // The result lies above -180 and up to 180, so a half turn is +180 whichever way it is
    // written. From 350 to 10 is +20, the short way across 0.
    const Case deltas[] = {{0, 90, 90}, {350, 10, 20}, {10, 350, -20}, {0, 180, 180}, {0, -180, 180}, {720, 0, 0}, {90, 0, -90}};
    for (const Case& c : deltas) EXPECT_NEAR(Mathf::DeltaAngle(c.current, c.target), c.delta, 1e-4f) << c.current << "->" << c.target;

    struct Norm { float in, out; };
    // -1e-6 is the hard one: adding 360 to it rounds to exactly 360 in a float, which is outside
    // the range, so it has to come out as 0.
    const Norm norms[] = {{-90, 270}, {360, 0}, {725, 5}, {-1e-6f, 0}, {359.5f, 359.5f}};
    for (const Norm& n : norms) {
        const float a = Mathf::NormalizeAngle(n.in);
        EXPECT_GE(a, 0.f);
        EXPECT_LT(a, 360.f);
        EXPECT_NEAR(a, n.out, 1e-3f) << n.in;
    }
    // The result is not wrapped: 350 + 0.5 × 20 = 360, not 0.
    EXPECT_FLOAT_EQ(Mathf::LerpAngle(350, 10, 0.5f), 360.f);   // the short way across 0
    EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(350, 10, 5), 355.f);
    // The gap is only 20, so a step of 50 returns the target as given, 10 and not 370.
    EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(350, 10, 50), 10.f);
}

TEST(MathfTest, InterpolationAndRounding) {
    EXPECT_FLOAT_EQ(Mathf::Lerp(2, 4, 1.5f), 4.f);         // clamped
    EXPECT_FLOAT_EQ(Mathf::LerpUnclamped(2, 4, 1.5f), 5.f);
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(2, 4, 3), 0.5f);
    // Equal ends would divide by zero; the answer is 0 instead.
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(2, 2, 3), 0.f);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(0, 10, 3), 3.f);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(0, -10, 30), -10.f);
    // Climbs to 2 and comes back: 3 is one past the top, so 1.
    EXPECT_FLOAT_EQ(Mathf::PingPong(3, 2), 1.f);
    // Wraps upwards for negative input: -1 + 3 = 2, where a plain remainder would give -1.
    EXPECT_FLOAT_EQ(Mathf::Repeat(-1, 3), 2.f);
    // Zero counts as positive.
    EXPECT_EQ(Mathf::Sign(0.f), 1);
    EXPECT_EQ(Mathf::Sign(-0.5f), -1);
    EXPECT_EQ(Mathf::RoundToInt(2.5f), 2);                  // to even
    EXPECT_EQ(Mathf::RoundToInt(3.5f), 4);
    // Rounds down; a cast to int would give 0.
    EXPECT_EQ(Mathf::FloorToInt(-0.5f), -1);
    // The difference here is about one float step at 1.
    EXPECT_TRUE(Mathf::Approximately(1.f, 1.f + 1e-7f));
    EXPECT_FALSE(Mathf::Approximately(1.f, 1.001f));
}

TEST(MathfTest, SmoothDampSettlesOnTheTargetWithoutOvershoot) {
    // SmoothDamp keeps its speed in v between calls, so the same variable must be passed each
    // frame.
    float v = 0.f, x = 0.f, previous = 0.f;
    // 600 frames of 1/60 s are 10 s, far longer than the 0.3 s smoothing time, so the value has
    // time to settle.
    for (int i = 0; i < 600; ++i) {
        x = Mathf::SmoothDamp(x, 10.f, v, 0.3f, 1.f / 60.f);
        EXPECT_LE(x, 10.f);
        EXPECT_GE(x, previous);
        previous = x;
    }
    EXPECT_NEAR(x, 10.f, 1e-3f);
}

TEST(QuaternionTest, EulerRoundTripsEverywhereIncludingNearGimbalLock) {
    // Near a pitch of 90 or -90 the other two angles turn about the same axis and can't be told
    // apart, so several cases sit on or beside it.
    const Vector3 cases[] = {{0, 0, 0},     {10, 20, 30},   {-45, 170, -80}, {89.5f, 30, 10}, {-89.5f, 30, 10},
                             {90, 30, 0},   {-90, 200, 0},  {89.99f, 0, 45}, {270, 90, 180}, {120, 240, 300}};
    for (const Vector3& e : cases) {
        const Quaternion q = Quaternions::Euler(e);
        const Vector3 back = Quaternions::ToEuler(q);
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(back[i], 0.f);
            EXPECT_LT(back[i], 360.f);
        }
        // Compares rotations, not angles, since different angles can mean the same rotation: -45
        // must come back within 0 to 360, as 315.
        EXPECT_LT(Quaternions::Angle(Quaternions::Euler(back), q), 0.02f) << e.x << "," << e.y << "," << e.z;
    }
}

TEST(QuaternionTest, LookRotationIsLeftHandedAndUpright) {
    struct Case { Vector3 forward, right; };
    // Right is up × forward: facing +x, that is (0, 1, 0) × (1, 0, 0) = (0, 0, -1).
    const Case cases[] = {{{0, 0, 1}, {1, 0, 0}}, {{1, 0, 0}, {0, 0, -1}}, {{-1, 0, 0}, {0, 0, 1}}, {{0, 0, -1}, {-1, 0, 0}}};
    for (const Case& c : cases) {
        const Quaternion q = Quaternions::LookRotation(c.forward);
        EXPECT_LT(glm::length(q * Vectors::forward - c.forward), 1e-5f);
        EXPECT_LT(glm::length(q * Vectors::right - c.right), 1e-5f);
        EXPECT_LT(glm::length(q * Vectors::up - Vectors::up), 1e-5f);
    }
    // Looking straight up or down still gives a proper rotation.
    for (const Vector3 f : {Vectors::up, Vectors::down}) {
        // Forward is parallel to up here, so their cross product is zero and can't supply the
        // right axis.
        const Quaternion q = Quaternions::LookRotation(f);
        EXPECT_LT(glm::length(q * Vectors::forward - f), 1e-5f);
        EXPECT_NEAR(glm::length(q), 1.f, 1e-5f);
    }
}

TEST(QuaternionTest, AnglesAndInterpolation) {
    const Quaternion a = Quaternions::Euler(0, 10, 0), b = Quaternions::Euler(0, 100, 0);
    EXPECT_NEAR(Quaternions::Angle(a, b), 90.f, 1e-3f);
    EXPECT_NEAR(Quaternions::Angle(a, -a), 0.f, 1e-3f);                       // one rotation, two signs
    // Halfway along the 90 degrees from 10 is 10 + 45 = 55.
    EXPECT_NEAR(Quaternions::ToEuler(Quaternions::Slerp(a, b, 0.5f)).y, 55.f, 1e-3f);
    EXPECT_NEAR(Quaternions::ToEuler(Quaternions::Slerp(a, b, 2.f)).y, 100.f, 1e-3f);   // clamped
    // The limit is in degrees: 10 + 30 = 40. A limit beyond the 90-degree gap stops at b.
    EXPECT_NEAR(Quaternions::ToEuler(Quaternions::RotateTowards(a, b, 30.f)).y, 40.f, 1e-3f);
    EXPECT_NEAR(Quaternions::Angle(Quaternions::RotateTowards(a, b, 500.f), b), 0.f, 1e-3f);
    // Opposite vectors have a zero cross product, so the half turn needs some other perpendicular
    // axis.
    const Quaternion from = Quaternions::FromToRotation(Vectors::forward, Vectors::back);   // opposite vectors
    EXPECT_LT(glm::length(from * Vectors::forward - Vectors::back), 1e-5f);
    // The axis has length 5, so AngleAxis has to normalise it for the result to be a pure
    // rotation.
    EXPECT_LT(glm::length(Quaternions::AngleAxis(90, {0, 5, 0}) * Vectors::forward - Vectors::right), 1e-5f);
}

TEST(ColorTest, HexParsingAndBytes) {
    EXPECT_EQ(Color::FromHex("#FF8000").To32(), (Color32{255, 128, 0, 255}));
    EXPECT_EQ(Color::FromHex("00ff0080").To32(), (Color32{0, 255, 0, 128}));
    // Six or eight hex digits are accepted, with or without #; other lengths and non-hex letters
    // throw.
    for (const char* bad : {"", "#12345", "#GG0000", "#1234567", "#123456789"})
        EXPECT_THROW(Color::FromHex(bad), std::invalid_argument) << bad;
    // 2 and -1 are clamped to 255 and 0, and 0.5 × 255 = 127.5 rounds to 128.
    EXPECT_EQ((Color{2.f, -1.f, 0.5f, 1.f}).To32(), (Color32{255, 0, 128, 255}));   // clamped to a byte
    EXPECT_EQ(Color::Lerp(Color::Black(), Color::White(), 0.5f), (Color{0.5f, 0.5f, 0.5f, 1.f}));
    // The factor is clamped to 1, so 3 gives the end colour itself.
    EXPECT_EQ(Color::Lerp(Color::Black(), Color::White(), 3.f), Color::White());
}

}  // namespace
