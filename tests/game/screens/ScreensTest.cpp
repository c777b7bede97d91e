/*
 * Plays through the shipped UI in a running game: fades, HUD, result screen, score pop-ups and the
 * fireworks of a won level. StartGame builds the scene and starts the managers, and most tests
 * then wait 0.6 s, because the opening fade swallows presses until it has cleared. After that they
 * call a screen directly or click an element by its path, let frames run, and read back texts,
 * colours, sizes and recorded vibrations. Several objects come from pools, so the tests also check
 * that they go back on time, are reused, and carry nothing over from their last use.
 */
#include "tests/game/screens/ScreensFixture.h"

#include "framework/core/TimerObject.h"
#include "framework/core/TimerSystem.h"
#include "game/screens/interfacePanel.h"
#include "game/screens/resultPanel.h"
#include "game/play/successPanel.h"
#include "game/screens/textEffect.h"
#include "platform/assets/Resources.h"
#include "platform/effects/ParticleSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIParticleRenderer.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <stdexcept>

using namespace Engine;
using namespace Game;
using ::testing::Contains;

namespace {

class ScreensTest : public Testing::ScreensWorld {
protected:
    static interfacePanel& hud() { return interfacePanel::instance(); }
    static resultPanel& result() { return resultPanel::instance(); }
    Image* black() const { return ui->black.Get(); }

    // The topmost UI object under the centre of the element at `path`.
    GameObject* TopmostAt(const std::string& path) const {
        // The hits are taken as sorted from front to back, so the first is the object that a press
        // at this point would meet.
        std::vector<RaycastResult> hits;
        EventSystem::current()->RaycastAll(CentreOf(Element(path)), hits);
        return hits.empty() ? nullptr : hits.front().gameObject.Get();
    }
    // A hidden parent counts as hidden too. The path must name an existing element, since Element
    // returns null for any other and the result is used directly.
    bool Shown(const std::string& path) const { return Element(path)->gameObject()->activeInHierarchy(); }
    std::string TextOf(const std::string& path) const { return Element<Text>(path)->text(); }
    // Effects are told apart by the length they vibrate for: the tests below look for 3 for a
    // confetti burst and 5 for a firework.
    int VibrationsOf(int time) const { return static_cast<int>(std::count(vibrations.begin(), vibrations.end(), time)); }
    static int ActiveConfetti() { return Active<UIParticleRenderer>(); }
};

// --- The shipped UI --------------------------------------------------------------------------

TEST_F(ScreensTest, ShippedUiAndTemplatesLoadWithoutAComplaint) {
    StartGame();
    for (const char* path : {"textEffect", "confetti", "explosion"}) EXPECT_NE(Resources::Load<GameObject>(path), nullptr) << path;
    RunFor(1.f);
    for (const Testing::LogLine& line : logs) {
        if (line.message.find("MiraboAppConfig") != std::string::npos) continue;   // the play world ships no ad settings
        // Plain messages and warnings are allowed; any other type, such as an error, fails the
        // test with its text.
        EXPECT_TRUE(line.type == LogType::Log || line.type == LogType::Warning) << "logged: " << line.message;
    }
}

// --- Screen manager --------------------------------------------------------------------------

TEST_F(ScreensTest, GameOpensBlackAndFadesInWhileNothingUnderneathTakesAPress) {
    StartGame();
    EXPECT_FLOAT_EQ(black()->alpha(), 1.f);
    EXPECT_TRUE(black()->raycastTarget);
    RunFor(0.2f);
    Click("interfacePanel/topBtn");
    EXPECT_TRUE(Shown("interfacePanel/topBtn")) << "the press during the fade reached the start button";

    // With the first 0.2 s and the two frames of the click, this makes about 0.53 s since the
    // start, when the opening fade must be over.
    RunFor(0.3f);
    EXPECT_FLOAT_EQ(black()->alpha(), 0.f);
    EXPECT_FALSE(black()->raycastTarget);
    Click("interfacePanel/topBtn");
    EXPECT_FALSE(Shown("interfacePanel/topBtn"));
    RunFor(0.5f);
    EXPECT_FALSE(game->isGameOver) << "the start button began play";
}

TEST_F(ScreensTest, FadeThroughBlackRunsItsActionOnceAtFullBlackAndBlocksPressesMeanwhile) {
    StartGame();
    RunFor(0.6f);
    int calls = 0;
    // No real alpha is negative, so this value would show that the action never ran.
    float alphaAtCall = -1.f;
    ui->OnBlackToCallBack([&] {
        ++calls;
        alphaAtCall = black()->alpha();
    }, true);
    // The fade starts from a clear screen, so nothing is dark yet right after the call.
    EXPECT_FLOAT_EQ(black()->alpha(), 0.f);
    RunFor(0.25f);
    EXPECT_EQ(calls, 0);
    // Half-way to black the start button can still be seen, but the black image already lies on
    // top and takes the press.
    EXPECT_EQ(TopmostAt("interfacePanel/topBtn"), black()->gameObject());

    // This comes to 0.52 s, just past full black at half a second. The 0.5 s run below ends at
    // 1.02 s, just after the screen has cleared again.
    RunFor(0.27f);
    EXPECT_EQ(calls, 1);
    EXPECT_FLOAT_EQ(alphaAtCall, 1.f);
    RunFor(0.5f);
    EXPECT_FLOAT_EQ(black()->alpha(), 0.f);
    EXPECT_FALSE(black()->raycastTarget);
    // With the black image out of the way, the topmost object is the button's face, a child drawn
    // over the button itself.
    EXPECT_EQ(TopmostAt("interfacePanel/topBtn"), Element("interfacePanel/topBtn/face")->gameObject());
    RunFor(1.f);
    EXPECT_EQ(calls, 1);
}

TEST_F(ScreensTest, FadeThroughBlackClearsTheScreenEvenWhenItsActionThrows) {
    StartGame();
    RunFor(0.6f);
    // The fade back must not depend on the action succeeding, or the player would be left with a
    // black screen that takes every press. The 1.05 s below cover both halves of the fade.
    ui->OnBlackToCallBack([] { throw std::runtime_error("level could not be built"); }, true);
    RunFor(1.05f);
    EXPECT_FLOAT_EQ(black()->alpha(), 0.f);
    EXPECT_FALSE(black()->raycastTarget);
}

// --- HUD -------------------------------------------------------------------------------------

TEST_F(ScreensTest, TitleStateShowsTheLevelAndTheStartButtonSwitchesToPlay) {
    StartGame(12);
    RunFor(0.6f);
    EXPECT_EQ(TextOf("interfacePanel/levelPanel/levelText"), "LEVEL 12");
    // The level panel's height tells the two states apart: -200 on the title, -120 in play, while
    // the logo fades from 1 to 0.
    EXPECT_FLOAT_EQ(hud().levelPanel->anchoredPosition().y, -200.f);
    EXPECT_FLOAT_EQ(hud().logoCanvasGroup->alpha, 1.f);
    EXPECT_FALSE(Shown("interfacePanel/goText"));

    Click("interfacePanel/topBtn");
    EXPECT_THAT(Playing(), Contains("Sounds/click"));
    RunFor(0.55f);
    EXPECT_FLOAT_EQ(hud().levelPanel->anchoredPosition().y, -120.f);
    EXPECT_FLOAT_EQ(hud().logoCanvasGroup->alpha, 0.f);
    EXPECT_FALSE(Shown("interfacePanel/topBtn"));
    EXPECT_TRUE(Shown("interfacePanel/goText"));
    EXPECT_EQ(TextOf("interfacePanel/goText"), "GO!");
}

TEST_F(ScreensTest, SecondFillLevelWithinItsTweenRunsOnFromWhereTheFirstStood) {
    StartGame();
    RunFor(0.6f);
    RectTransform* fill = hud().levelFill->rectTransform();
    const Color cyan{0.41f, 0.9f, 0.98f, 1.f};

    hud().OnSetFillLevel(0.5f);
    EXPECT_EQ(hud().levelFill->color(), cyan);
    RunFor(0.15f);
    // The full bar is 500 wide, so level 0.5 aims for 250. Partway through the tween the width
    // must lie strictly between 0 and that.
    const float stood = fill->sizeDelta().x;
    EXPECT_GT(stood, 0.f);
    EXPECT_LT(stood, 250.f);

    // The handle is copied before the second call, which puts a new tween into rateTweener. If the
    // first tween lived on, both would write the width in the same frames.
    const Tween first = hud().rateTweener;
    hud().OnSetFillLevel(1.f);
    EXPECT_FALSE(first.IsActive()) << "the first width tween is killed";
    Step();
    // One frame later the bar must have moved on from where it stood, neither falling back to
    // empty nor jumping ahead towards 250 or 500.
    EXPECT_GE(fill->sizeDelta().x, stood);
    EXPECT_LT(fill->sizeDelta().x, stood + 60.f);
    RunFor(0.3f);
    EXPECT_EQ(fill->sizeDelta(), Vector2(500.f, 60.5f));
    // The bar's own red is 0.41, so a value above 0.9 can only come from the flash, which has
    // faded back to cyan 0.3 s later.
    EXPECT_GT(hud().levelFill->color().r, 0.9f) << "flashed white at the turn of the yoyo";
    RunFor(0.3f);
    EXPECT_EQ(hud().levelFill->color(), cyan);

    hud().OnSetFillLevel(0.f);
    RunFor(0.3f);
    EXPECT_EQ(fill->sizeDelta(), Vector2(0.f, 60.5f));
}

TEST_F(ScreensTest, NewAnnouncementIsNotFadedOutByTheOneBefore) {
    StartGame();
    RunFor(0.6f);
    hud().OnShowText("GO!");
    // The first announcement is still running at 0.4 s, so its remaining steps would act on the
    // second one's text if they weren't stopped.
    RunFor(0.4f);
    hud().OnShowText("OH NO!");
    Text* text = hud().goText.Get();
    // The new text starts transparent at once and fades in from there.
    EXPECT_FLOAT_EQ(text->alpha(), 0.f);
    RunFor(0.5f);
    EXPECT_EQ(text->text(), "OH NO!");
    EXPECT_FLOAT_EQ(text->alpha(), 1.f);
    EXPECT_FLOAT_EQ(text->transform()->localScale().x, 1.5f);
    // Now 1.05 s after the second call, its own fade-out is complete.
    RunFor(0.55f);
    EXPECT_FLOAT_EQ(text->alpha(), 0.f);
    EXPECT_TRUE(text->gameObject()->activeSelf()) << "stays, transparent";
}

// --- Result screen ---------------------------------------------------------------------------

TEST_F(ScreensTest, ResultScreenNamesTheOutcomeAndCountsUpBy2Point5Seconds) {
    struct Case {
        bool won;
        int comb, good, perfect;
        const char* title;
        Color header;
    };
    // The row of zeros checks that a count of nothing still ends properly at "0". The lost level
    // comes last, after two wins on the same screen, so the title, header colour and button left
    // by a win must all be replaced.
    const Case cases[] = {{true, 7, 3, 4, "SUCCESS", resultPanel::kSuccessColor},
                          {true, 0, 0, 0, "SUCCESS", resultPanel::kSuccessColor},
                          {false, 2, 5, 1, "FAIL", resultPanel::kFailColor}};
    StartGame(12);
    RunFor(0.6f);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.title << " " << c.comb << "/" << c.good << "/" << c.perfect);
        game->maxCombCount = c.comb;
        game->goodCount = c.good;
        game->perfectCount = c.perfect;
        result().OnShowResult(c.won);
        EXPECT_TRUE(Shown("resultPanel"));
        EXPECT_EQ(TextOf("resultPanel/tweenPanel/topPanel/Text"), c.title);
        EXPECT_EQ(Element<Image>("resultPanel/tweenPanel/topPanel")->color(), c.header);
        EXPECT_EQ(TextOf("resultPanel/tweenPanel/levelCount"), "LEVEL 12");
        EXPECT_EQ(Shown("resultPanel/tweenPanel/nextBtn"), c.won);
        EXPECT_EQ(Shown("resultPanel/tweenPanel/restartBtn"), !c.won);

        RunFor(1.25f);   // the best combo is half-way, the others wait their turn
        EXPECT_EQ(TextOf("resultPanel/tweenPanel/good/count"), "0");
        EXPECT_EQ(TextOf("resultPanel/tweenPanel/perfect/count"), "0");
        // The two halves add up to 2.5 s, when each label must show its exact final number and not
        // a value from the count on the way.
        RunFor(1.25f);
        EXPECT_EQ(TextOf("resultPanel/tweenPanel/comb/count"), std::to_string(c.comb));
        EXPECT_EQ(TextOf("resultPanel/tweenPanel/good/count"), std::to_string(c.good));
        EXPECT_EQ(TextOf("resultPanel/tweenPanel/perfect/count"), std::to_string(c.perfect));
        RunFor(6.f);     // the confetti of a win has come and gone
    }
}

TEST_F(ScreensTest, WinThrowsFiveConfettiBurstsWithVibrationsAndEachGoesBackAfterFiveSeconds) {
    StartGame();
    RunFor(0.6f);
    result().OnShowResult(true);
    EXPECT_THAT(Playing(), Contains("Sounds/level"));
    Step(2);
    EXPECT_EQ(VibrationsOf(3), 1) << "the first burst comes at once";
    EXPECT_EQ(ActiveConfetti(), 1);
    // Four gaps of at most 1.5 s make 6 s, and the extra 0.1 s leaves room for the last burst to
    // appear.
    RunFor(6.1f);   // four more, at most 1.5 s apart
    EXPECT_EQ(VibrationsOf(3), 5);
    EXPECT_FALSE(result().myTimerObject.IsRunning());
    // A burst stays out for 5 s, so the latest must still show here, while the first may already
    // have gone back and been used again. That is why at least one is active and no more than five
    // were ever made.
    EXPECT_GE(ActiveConfetti(), 1);
    EXPECT_LE(All<UIParticleRenderer>(), 5);
    RunFor(5.f);
    EXPECT_EQ(ActiveConfetti(), 0);
    EXPECT_EQ(VibrationsOf(3), 5);
}

TEST_F(ScreensTest, NextBeforeTheLastBurstEndsTheSeriesWhileBurstsOutStillGoBack) {
    StartGame();
    RunFor(0.6f);
    result().OnShowResult(true);
    // The time between bursts isn't fixed, so the test waits for the second vibration rather than
    // for a set time. At 60 frames a second, 200 frames are about 3.3 s, well over the longest gap
    // of 1.5 s.
    ASSERT_TRUE(host->RunUntil([&] { return VibrationsOf(3) == 2; }, 200));
    Click("resultPanel/tweenPanel/nextBtn");
    EXPECT_FALSE(result().myTimerObject.IsRunning());
    EXPECT_FALSE(Shown("resultPanel"));
    // Long enough both for the three bursts that were cancelled, at most 4.5 s, and for those
    // already out to end their 5 s.
    RunFor(8.f);
    EXPECT_EQ(VibrationsOf(3), 2);
    EXPECT_EQ(ActiveConfetti(), 0);
}

TEST_F(ScreensTest, NextAfterTheSeriesEndedNeverStopsATimerThatNowServesSomeoneElse) {
    StartGame();
    RunFor(0.6f);
    result().OnShowResult(true);
    Step(2);
    // The plain pointer is kept to recognise this timer later, after the series has ended and the
    // pool has handed it to another user.
    Framework::TimerObject* seriesTimer = result().myTimerObject.Get();
    ASSERT_NE(seriesTimer, nullptr);
    RunFor(6.5f);
    ASSERT_EQ(VibrationsOf(3), 5);

    // Other users take timers from the pool until one gets the series' old timer.
    int otherCalls = 0;
    // Nothing here relies on the order in which the pool hands out timers. New ones are started
    // until one is the same object as the series' old timer, with 64 as the limit.
    bool reused = false;
    for (int i = 0; i < 64 && !reused; ++i)
        reused = Framework::TimerSystem::Start([&](const std::any&) { ++otherCalls; }, false, 2.f, 0.f, 1, {}) == seriesTimer;
    ASSERT_TRUE(reused);

    Click("resultPanel/tweenPanel/nextBtn");
    // The result screen still remembers a timer from its series, but that timer now belongs to
    // someone else. Pressing Next must leave it running, or the new user's call would be lost.
    EXPECT_TRUE(seriesTimer->isRunning());
    RunFor(2.f);
    EXPECT_GE(otherCalls, 1) << "the reused timer still called its new user";
}

class ResultButtonTest : public ScreensTest {
protected:
    // Level 3 ends (won or lost); the player presses the result screen's button.
    void EndLevelAndPress(bool won) {
        StartGame(3);
        RunFor(0.6f);
        // A value other than the start value, so that the reset to -1 after the rebuild can be
        // seen.
        game->combCount = 4;
        result().OnShowResult(won);
        RunFor(0.6f);
        // Taken before the press, so that the tests can tell when the platforms are replaced.
        platformsBefore = static_cast<int>(game->atCubePanels.size());
        Click(won ? "resultPanel/tweenPanel/nextBtn" : "resultPanel/tweenPanel/restartBtn");
    }
    int platformsBefore = 0;
};

TEST_F(ResultButtonTest, NextStoresTheNewLevelAtThePressAndRebuildsItAtFullBlack) {
    EndLevelAndPress(true);
    // The new level is stored at the press itself, before the fade has rebuilt anything, so
    // quitting during the fade doesn't lose it. A missing entry would read as the default 1, not
    // 4.
    EXPECT_EQ(PlayerPrefs::GetInt("atLevel", 1), 4);
    PlayerPrefs::Reload();   // as a new start of the game would read it
    EXPECT_EQ(PlayerPrefs::GetInt("atLevel", 1), 4);
    EXPECT_FALSE(Shown("resultPanel"));
    EXPECT_EQ(static_cast<int>(game->atCubePanels.size()), platformsBefore) << "nothing changes before full black";

    // With the frame that follows the release, this is just past the half second to full black,
    // when the rebuild has run. Level 4 then has 4 + 5 + 1 = 10 entries.
    RunFor(0.52f);
    EXPECT_EQ(static_cast<int>(game->atCubePanels.size()), 4 + 5 + 1);
    EXPECT_EQ(TextOf("interfacePanel/levelPanel/levelText"), "LEVEL 4");
    EXPECT_TRUE(Shown("interfacePanel/topBtn"));
    EXPECT_EQ(game->combCount, -1);
    RunFor(0.55f);
    EXPECT_FLOAT_EQ(black()->alpha(), 0.f);
    // The progress bar starts the new level empty.
    EXPECT_EQ(hud().levelFill->rectTransform()->sizeDelta().x, 0.f);
}

TEST_F(ResultButtonTest, RetryKeepsTheLevelAndLaysItOutAnew) {
    EndLevelAndPress(false);
    RunFor(0.52f);
    EXPECT_EQ(game->atLevel, 3);
    EXPECT_EQ(PlayerPrefs::GetInt("atLevel", 1), 3);
    // The level is the same, so laying it out again must give as many platforms as before.
    EXPECT_EQ(static_cast<int>(game->atCubePanels.size()), platformsBefore);
    EXPECT_EQ(TextOf("interfacePanel/levelPanel/levelText"), "LEVEL 3");
    EXPECT_EQ(game->combCount, -1);
    EXPECT_EQ(VibrationsOf(3), 0) << "no confetti after a loss";
}

// --- Score pop-ups ---------------------------------------------------------------------------

TEST_F(ScreensTest, PopUpRatesTheLandingRisesFadesAndReturnsToItsPoolAfter0Point7Seconds) {
    StartGame();
    RunFor(0.6f);
    Begin();
    Land(1, true);
    std::vector<textEffect*> shown = FindObjectsOfType<textEffect>();
    ASSERT_EQ(shown.size(), 1u);
    textEffect* popup = shown.front();
    EXPECT_EQ(popup->transform()->parent(), ui->myTransform.Get());
    EXPECT_EQ(popup->strDataText->text(), "PERFECT!");
    EXPECT_EQ(popup->strDataText->color(), Color(1.f, 0.6f, 0.9f, 1.f));
    EXPECT_FALSE(popup->combText->gameObject()->activeSelf()) << "no combo number on the first landing";
    // The rise is checked as a distance from where the pop-up appeared, so the starting height
    // itself doesn't matter.
    const float startY = popup->myRectTransform->anchoredPosition().y;

    RunFor(0.5f);
    EXPECT_FLOAT_EQ(popup->myRectTransform->anchoredPosition().y, startY + 50.f);
    EXPECT_FLOAT_EQ(popup->myCanvasGroup->alpha, 1.f);
    // The checks at 0.68 s and 0.72 s stand on either side of the return to the pool at 0.7 s.
    RunFor(0.18f);
    EXPECT_TRUE(popup->gameObject()->activeSelf());
    RunFor(0.04f);
    EXPECT_FALSE(popup->gameObject()->activeSelf()) << "back in the pool";

    Land(2, false);   // the pooled pop-up serves again
    // Inactive pop-ups are counted here as well, so 1 means the same object came back. The text,
    // colour and hidden combo number of its first use must therefore all be set anew.
    EXPECT_EQ(All<textEffect>(), 1);
    EXPECT_EQ(popup->strDataText->text(), "GOOD!");
    EXPECT_EQ(popup->strDataText->color(), Color(0.4f, 1.f, 0.4f, 1.f));
    EXPECT_TRUE(popup->combText->gameObject()->activeSelf());
    EXPECT_EQ(popup->combText->text(), "1");
}

TEST_F(ScreensTest, PopUpShownWhileAnotherSpringsSetsTheOtherToItsRestScale) {
    StartGame();
    RunFor(0.6f);
    Begin();
    Land(1);
    // At 0.2 s the first pop-up is still springing, so the second one has to finish it before
    // starting its own spring.
    RunFor(0.2f);
    Land(2);
    std::vector<textEffect*> shown = FindObjectsOfType<textEffect>();
    ASSERT_EQ(shown.size(), 2u);
    const float scales[] = {shown[0]->transform()->localScale().x, shown[1]->transform()->localScale().x};
    // A pop-up rests at scale 0.8 and springs from 0.8 of that, 0.8 × 0.8 = 0.64. The older one
    // must be at rest and the newer at its start; the search promises no order, so either may come
    // first.
    EXPECT_THAT(scales, ::testing::UnorderedElementsAre(::testing::FloatNear(0.8f, 1e-5f), ::testing::FloatNear(0.64f, 1e-5f)));
    RunFor(0.75f);
    EXPECT_EQ(Active<textEffect>(), 0);
}

// --- Success platform ------------------------------------------------------------------------

TEST_F(ScreensTest, WonLevelSetsOffFiveVibratingFireworksThatTheNextWinReuses) {
    StartGame();
    successPanel* platform = game->atSuccessPanel.Get();
    // Counting goes by name because the platform can hold other particle systems. Without inactive
    // objects it gives the fireworks now out; with them it also includes those waiting to be
    // reused.
    auto fireworks = [platform](bool includeInactive) {
        int n = 0;
        for (ParticleSystem* p : platform->gameObject()->GetComponentsInChildren<ParticleSystem>(includeInactive))
            n += p->gameObject()->name() == "explosion(Clone)";
        return n;
    };
    // The second round must do with the five fireworks of the first: the total, inactive ones
    // included, is still 5 and not 10.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        vibrations.clear();
        platform->OnExplosion();
        // All five go off within 4.05 s, before the first has had its 5 s. At 5.05 s one has gone
        // back and four are left, and at 9.05 s the last has had its time too.
        RunFor(4.05f);
        EXPECT_EQ(VibrationsOf(5), 5);
        EXPECT_EQ(fireworks(false), 5);
        for (ParticleSystem* p : platform->gameObject()->GetComponentsInChildren<ParticleSystem>()) {
            if (p->gameObject()->name() != "explosion(Clone)") continue;
            // These are local coordinates, so the ranges hold wherever the level puts the
            // platform.
            const Vector3 at = p->transform()->localPosition();
            EXPECT_TRUE(at.x >= -4.f && at.x <= 4.f && at.y >= 6.f && at.y <= 8.f && at.z >= 2.f && at.z <= 10.f);
        }
        RunFor(1.f);
        EXPECT_EQ(fireworks(false), 4) << "the first went back 5 s after its burst";
        RunFor(4.f);
        EXPECT_EQ(fireworks(false), 0);
        EXPECT_EQ(fireworks(true), 5);
        EXPECT_EQ(VibrationsOf(5), 5);
    }
}

}  // namespace
