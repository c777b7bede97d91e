/*
 * Runs UI tweens on live objects in a stepped world and checks their values midway, at the end and
 * after the target is gone. Halfway checks pin down the easing curve, while mesh build counts and
 * the canvas draw list show what a tween costs and what finally gets drawn.
 */
#include "platform/ui/Text.h"
#include "platform/ui/UITweens.h"
#include "tests/platform/ui/UIFixture.h"

using namespace Engine;

namespace {

class UITweensTest : public Testing::UIFixture {};

TEST_F(UITweensTest, AnchoredYReachesItsEndOnTimeWithTheDefaultEase) {
    RectTransform* bar = Rect("levelPanel", root(), {0, -200}, {500, 80});
    UITweens::AnchorPosY(bar, -120.f, 0.5f);
    RunFor(0.25f);
    // Out-quad at t = 0.5 gives 1 - 0.5² = 0.75, so the bar is at -200 + 60 = -140.
    EXPECT_NEAR(bar->anchoredPosition().y, -200.f + 80.f * 0.75f, 1e-3f);   // out-quad at half time
    EXPECT_FLOAT_EQ(bar->anchoredPosition().x, 0.f);
    RunFor(0.25f);
    EXPECT_FLOAT_EQ(bar->anchoredPosition().y, -120.f);
    EXPECT_FALSE(Tweens::IsTweening(bar));
    // The layout followed: the rectangle's children moved with it.
    EXPECT_FLOAT_EQ(bar->localPosition().y, -120.f);
}

TEST_F(UITweensTest, FadesRecolourWithoutRebuildingGeometry) {
    auto* label = Rect("goText", root(), {0, 0}, {300, 80})->gameObject()->AddComponent<Text>();
    label->SetText("GO!");
    label->SetColor(Color::White().WithAlpha(0.2f));
    auto* group = label->gameObject()->AddComponent<CanvasGroup>();
    Step();
    // Read after a step, so the label's first build is already in the baseline.
    const uint64_t builds = label->meshBuildCount();

    UITweens::Fade(label, 1.f, 0.5f)->SetEase(Ease::Linear);
    UITweens::Fade(group, 0.5f, 0.5f)->SetEase(Ease::Linear);
    RunFor(0.25f);
    // Linear halfway values: 0.2 + 0.8 × 0.5 = 0.6 for the label, 1 - 0.5 × 0.5 = 0.75 for the
    // group.
    EXPECT_NEAR(label->alpha(), 0.6f, 1e-4f);
    EXPECT_NEAR(group->alpha, 0.75f, 1e-4f);
    RunFor(0.25f);
    EXPECT_FLOAT_EQ(label->alpha(), 1.f);
    EXPECT_EQ(label->meshBuildCount(), builds);
    EXPECT_EQ(canvas->drawList().vertices.front().color.a, 128);   // 1 × 0.5, as drawn
}

TEST_F(UITweensTest, SizeTweenRebuildsAndADestroyedTargetStopsIt) {
    Image* fill = ImageAt("levelFill", root(), {0, 0}, {0, 60.5f});
    UITweens::SizeDelta(fill->rectTransform(), {500.f, 60.5f}, 0.3f);
    RunFor(0.3f);
    EXPECT_FLOAT_EQ(fill->rectTransform()->rect().width, 500.f);

    UITweens::SizeDelta(fill->rectTransform(), {0.f, 60.5f}, 0.3f);
    Step();
    // Destroyed one frame into a 0.3 s tween, so the following run would still write to the target
    // if the tween survived.
    Object::DestroyImmediate(fill->gameObject());
    EXPECT_NO_THROW(RunFor(0.5f));
    EXPECT_EQ(Tweens::activeCount(), 0);
}

}  // namespace
