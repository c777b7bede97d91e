/*
 * Drives the press feedback of three UI components with simulated pointer input and checks what
 * shows on the canvas as time runs. The helpers build a button, attach the component under test
 * and step once before handing it over, so that its rest position or size is known before a press.
 * The tests then press, move and release at kOn or kOff and compare the face's height, the
 * button's scale, a click count or the order of events. Run times are chosen to fall just before
 * or just after a tween or snap ends, so they belong to the expected values.
 */
#include "game/screens/ButtonEventTrigger.h"
#include "game/screens/ButtonSmash.h"
#include "game/screens/EvenTriggerCall.h"
#include "platform/ui/Button.h"
#include "tests/platform/ui/UIFixture.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

using namespace Engine;
using Game::ButtonEventTrigger;
using Game::ButtonSmash;
using Game::EvenTriggerCall;
using ::testing::ElementsAre;

namespace {

constexpr Vector2 kOn{0.f, 0.f};         // the button's centre, canvas units
constexpr Vector2 kOff{0.f, 300.f};      // well away from it

class ButtonFeedbackTest : public Testing::UIFixture {
protected:
    // A push button: a dark base 200 × 100 with a light face resting 12 units up.
    ButtonSmash* MakeSmash() {
        Image* base = ImageAt("button", root(), kOn, {200.f, 100.f});
        base->SetColor({0.2f, 0.4f, 0.8f, 1.f});
        button = base->gameObject()->AddComponent<Button>();
        button->onClick += [this] { ++clicks; };
        face = ImageAt("face", base->transform(), {0.f, 12.f}, {200.f, 80.f});
        face->SetColor({0.5f, 0.7f, 1.f, 1.f});
        auto* smash = base->gameObject()->AddComponent<ButtonSmash>();
        // One frame has to pass before a press; by then offestY holds the face's 12 units, the
        // height that later returns aim for.
        Step();
        return smash;
    }
    float FaceY() const { return face->rectTransform()->anchoredPosition().y; }

    Button* button = nullptr;
    Image* face = nullptr;
    int clicks = 0;
};

// --- ButtonSmash -----------------------------------------------------------------------------

TEST_F(ButtonFeedbackTest, SmashFaceSinksWhilePressedAndSpringsBackToRestAfterATap) {
    ButtonSmash* smash = MakeSmash();
    EXPECT_FLOAT_EQ(smash->offestY, 12.f);
    Press(kOn);
    RunFor(0.3f);
    // The pressed face sits at 5, which is 7 units below its rest height of 12.
    EXPECT_NEAR(FaceY(), 5.f, 1e-3f);

    Release(kOn);   // release, then click: the elastic return starts from 5
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(smash->isClick);
    RunFor(0.25f);  // the release's snap has landed meanwhile; the return goes on
    EXPECT_TRUE(smash->pointUpTweener.IsActive());
    RunFor(0.3f);
    EXPECT_FLOAT_EQ(FaceY(), 12.f);
}

TEST_F(ButtonFeedbackTest, SmashPressDraggedOffSnapsBackAFifthOfASecondAfterTheRelease) {
    MakeSmash();
    Press(kOn);
    RunFor(0.3f);
    // Leaving the button before the release is what keeps this from being a click, so the elastic
    // return of the test above doesn't start.
    Move(kOff);
    Release(kOff);
    EXPECT_EQ(clicks, 0);
    // The two waits stand on either side of the 0.2 s snap: 0.1 s after the release the face is
    // still down, at 0.22 s it is back.
    RunFor(0.1f);
    EXPECT_NEAR(FaceY(), 5.f, 1e-3f) << "stays down until the snap";
    RunFor(0.12f);
    EXPECT_FLOAT_EQ(FaceY(), 12.f);
}

TEST_F(ButtonFeedbackTest, SmashNotInteractableIsGreyAndDeadThenGetsItsOwnColoursBack) {
    ButtonSmash* smash = MakeSmash();
    Image* base = button->GetComponent<Image>();
    // Each image turns its own grey, 0.6 for the face and 0.4 for the base. Their normal colours
    // differ too, so a restore that mixed up the two images would show below.
    smash->OnSetInteractable(false);
    EXPECT_EQ(face->color(), Color(0.6f, 0.6f, 0.6f, 1.f));
    EXPECT_EQ(base->color(), Color(0.4f, 0.4f, 0.4f, 1.f));
    Tap(kOn);
    EXPECT_EQ(clicks, 0);

    smash->OnSetInteractable(true);
    EXPECT_EQ(face->color(), Color(0.5f, 0.7f, 1.f, 1.f));
    EXPECT_EQ(base->color(), Color(0.2f, 0.4f, 0.8f, 1.f));
    Tap(kOn);
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonFeedbackTest, SmashWithoutAFaceSaysWhatItNeedsAndIgnoresPresses) {
    Image* base = ImageAt("bare", root(), kOn, {200.f, 100.f});
    base->gameObject()->AddComponent<ButtonSmash>();
    // The message is counted before this test steps a frame, so adding the component must be
    // enough to log it, and once only.
    EXPECT_EQ(CountLogged("ButtonSmash on \"bare\" needs an image of its own and a first child with an image (the face)."), 1);
    Tap(kOn);
    RunFor(0.3f);   // the release's snap finds no face either
}

// --- ButtonEventTrigger ----------------------------------------------------------------------

class ButtonTriggerTest : public ButtonFeedbackTest {
protected:
    ButtonEventTrigger* MakeTrigger() {
        Image* image = ImageAt("button", root(), kOn, {200.f, 100.f});
        image->transform()->SetLocalScale({2.f, 2.f, 2.f});   // the rest size, read on the first frame
        auto* trigger = image->gameObject()->AddComponent<ButtonEventTrigger>();
        Step();
        return trigger;
    }
    // Reading x is enough, as the rest size and the pressed size are the same on the axes.
    static float Size(const ButtonEventTrigger* t) { return t->transform()->localScale().x; }
};

TEST_F(ButtonTriggerTest, ShrinksWhilePressedAndReturnsToItsRestSizeWithOrWithoutAClick) {
    ButtonEventTrigger* trigger = MakeTrigger();
    EXPECT_EQ(trigger->preSize, Vector3(2.f));
    Press(kOn);
    RunFor(0.1f);
    // The pressed size is 0.9 outright, not a share of the rest size, which would give 2 × 0.9 =
    // 1.8.
    EXPECT_FLOAT_EQ(Size(trigger), 0.9f);
    Release(kOn);   // a click: the elastic return from 0.9
    EXPECT_TRUE(trigger->isClick);
    RunFor(0.55f);
    EXPECT_FLOAT_EQ(Size(trigger), 2.f);

    Press(kOn);
    RunFor(0.1f);
    Move(kOff);
    Release(kOff);  // no click: restored 0.2 s after the release
    // As with the smash button, 0.1 s and then 0.22 s after the release stand on either side of
    // the restore at 0.2 s.
    RunFor(0.1f);
    EXPECT_FLOAT_EQ(Size(trigger), 0.9f);
    RunFor(0.12f);
    EXPECT_FLOAT_EQ(Size(trigger), 2.f);
}

TEST_F(ButtonTriggerTest, WithAPressCallbackItOnlyReportsPresses) {
    ButtonEventTrigger* trigger = MakeTrigger();
    int presses = 0;
    // Setting this callback replaces the button's own feedback: after a full press and release the
    // size is still 2 and isClick stays false.
    trigger->PointerDownCallBack = [&] { ++presses; };
    Press(kOn);
    RunFor(0.1f);
    Release(kOn);
    RunFor(0.6f);
    EXPECT_EQ(presses, 1);
    EXPECT_FLOAT_EQ(Size(trigger), 2.f);
    EXPECT_FALSE(trigger->isClick);
}

// --- EvenTriggerCall ---------------------------------------------------------------------------

TEST_F(ButtonFeedbackTest, EventForwarderPassesPressDragAndReleaseToItsCallbacks) {
    auto* forwarder = ImageAt("pad", root(), kOn, {300.f, 300.f})->gameObject()->AddComponent<EvenTriggerCall>();
    std::vector<std::string> seen;
    auto note = [&seen](const char* name) {
        return EvenTriggerCall::Callback([&seen, name](PointerEventData&) {
            // Repeats of the same event in a row are noted once, so the expected list doesn't
            // depend on how many drag events the two moves send.
            if (seen.empty() || seen.back() != name) seen.push_back(name);
        });
    };
    forwarder->OnPointerDownCallBack = note("down");
    forwarder->OnBeginDragCallBack = note("begin");
    forwarder->OnDragCallBack = note("drag");
    forwarder->OnPointerUpCallBack = note("up");
    Step();
    Press(kOn);
    // Both moves stay on the pad, whose edge lies 150 units from its centre.
    Move({40.f, 0.f});
    Move({80.f, 0.f});
    Release({80.f, 0.f});   // no end-of-drag callback set: that event is ignored
    EXPECT_THAT(seen, ElementsAre("down", "begin", "drag", "up"));
}

}  // namespace
