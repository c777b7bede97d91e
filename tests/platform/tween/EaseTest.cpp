/*
 * Checks the easing curves against fixed points, known formulas and their overshoot, and the
 * lookup of curves by name. Loops over the enum cast 0 up to Ease::Count, so its values must stay
 * contiguous and Count last.
 */
#include "platform/tween/Ease.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Engine;

namespace {

TEST(Ease, EveryCurveStartsAtZeroAndEndsAtOne) {
    for (int i = 0; i < static_cast<int>(Ease::Count); ++i) {
        const Ease e = static_cast<Ease>(i);
        EXPECT_EQ(Eases::Evaluate(e, 0.f), 0.f) << Eases::Name(e);
        EXPECT_EQ(Eases::Evaluate(e, 1.f), 1.f) << Eases::Name(e);
        // Times outside 0 to 1 are clamped, so a late frame still lands exactly on the end.
        EXPECT_EQ(Eases::Evaluate(e, -0.5f), 0.f) << Eases::Name(e);
        EXPECT_EQ(Eases::Evaluate(e, 2.f), 1.f) << Eases::Name(e);
    }
}

TEST(Ease, CurvesFollowTheirStandardFormulas) {
    const float pi = 3.14159265f;
    struct Case { Ease ease; float t; float expected; };
    // OutBounce's first arc is 7.5625 * t * t, which reaches 1 at t = 1 / 2.75 because 2.75
    // squared is 7.5625.
    const Case cases[] = {
        {Ease::Linear, 0.3f, 0.3f},
        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InOutQuad, 0.75f, 0.875f},
        {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InSine, 0.5f, 1.f - std::cos(pi / 4.f)},
        {Ease::InOutSine, 0.25f, (1.f - std::cos(pi / 4.f)) / 2.f},
        {Ease::OutCirc, 0.5f, std::sqrt(0.75f)},
        {Ease::OutExpo, 0.5f, 1.f - std::pow(2.f, -5.f)},
        {Ease::OutBounce, 1.f / 2.75f, 1.f},
        {Ease::InBack, 0.5f, 0.25f * (2.70158f * 0.5f - 1.70158f)},
    };
    for (const Case& c : cases) EXPECT_NEAR(Eases::Evaluate(c.ease, c.t), c.expected, 1e-5f) << Eases::Name(c.ease) << " at " << c.t;
}

TEST(Ease, ElasticAndBackOvershootTheirEnd) {
    float highest = 0.f;
    for (int i = 1; i < 100; ++i) highest = std::max(highest, Eases::Evaluate(Ease::OutElastic, i / 100.f));
    EXPECT_GT(highest, 1.1f);
    float lowest = 0.f;
    for (int i = 1; i < 100; ++i) lowest = std::min(lowest, Eases::Evaluate(Ease::InBack, i / 100.f));
    // InBack dips below its start before rising: at 0.5 it is about -0.088.
    EXPECT_LT(lowest, -0.05f);
}

TEST(Ease, NamesReadInTheUsualSpellings) {
    // Case, hyphens and underscores do not matter, but the whole name must match, so
    // "OutQuadratic" is not taken for OutQuad.
    EXPECT_EQ(Eases::FromName("OutQuad"), Ease::OutQuad);
    EXPECT_EQ(Eases::FromName("out-quad"), Ease::OutQuad);
    EXPECT_EQ(Eases::FromName("IN_OUT_SINE"), Ease::InOutSine);
    EXPECT_EQ(Eases::FromName("outElastic"), Ease::OutElastic);
    EXPECT_EQ(Eases::FromName(""), Ease::OutQuad);   // unnamed: the default
    EXPECT_EQ(Eases::FromName("OutQuadratic"), std::nullopt);
    EXPECT_EQ(Eases::FromName("sideways"), std::nullopt);
    for (int i = 0; i < static_cast<int>(Ease::Count); ++i)
        EXPECT_EQ(Eases::FromName(Eases::Name(static_cast<Ease>(i))), static_cast<Ease>(i));
}

}  // namespace
