/*
 * Drives buttons, toggles, scroll views and dropdowns with simulated pointer input and checks
 * their state, events and looks. Positions are given in canvas units from the canvas centre;
 * CenterOf turns a laid-out rectangle into such a point so it can be tapped. A frame is stepped
 * after building widgets and before input, so that layout and first-frame work are done. The
 * scroll tests share a fixture whose content can travel 400 units.
 */
#include "platform/core/Instantiate.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/DefaultControls.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/RectTransformUtility.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/ToggleGroup.h"
#include "tests/platform/ui/UIFixture.h"

#include <gmock/gmock.h>

using namespace Engine;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

class WidgetsTest : public Testing::UIFixture {
protected:
    // Where a rectangle's centre is, in canvas units from the canvas centre.
    Vector2 CenterOf(const RectTransform* rt) const {
        // Undoes a canvas scale of 2 and then moves the origin to the centre: screen point (540,
        // 960) becomes (270, 480) and then (0, 0).
        const Vector2 screen = RectTransformUtility::LocalPointInRectangleToScreenPoint(*rt, rt->rect().center(), nullptr);
        return screen / 2.f - Vector2(270.f, 480.f);
    }
};

// --- Button ------------------------------------------------------------------------------------

TEST_F(WidgetsTest, ButtonClicksOnlyWhenItCanBeUsed) {
    Button* button = DefaultControls::CreateButton(root(), "button", "OK");
    int clicks = 0;
    button->onClick += [&] { ++clicks; };
    Step();
    Tap({0, 0});
    EXPECT_EQ(clicks, 1);

    button->SetInteractable(false);
    Tap({0, 0});
    EXPECT_EQ(clicks, 1);

    button->SetInteractable(true);
    CanvasGroup* group = root()->gameObject()->AddComponent<CanvasGroup>();
    // The button's own flag is true again here, so what blocks the tap is the group on its parent.
    group->interactable = false;
    Tap({0, 0});
    // The state changes at once but the tint fades towards its colour, so comparing it exactly
    // needs the fade to be over.
    Step(10);   // past the fade
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(button->currentState(), Selectable::State::Disabled);
    EXPECT_EQ(button->targetGraphic()->tint(), button->colors.disabledColor);
}

TEST_F(WidgetsTest, ButtonTintsWhilePressedAndReturnsAfter) {
    Button* button = DefaultControls::CreateButton(root(), "button", "OK");
    Step();
    Press({0, 0});
    Step(10);   // longer than the fade
    EXPECT_EQ(button->targetGraphic()->tint(), button->colors.pressedColor);
    Release({0, 0});
    Step(10);
    EXPECT_EQ(button->targetGraphic()->tint(), button->colors.normalColor);
    // The state colour lives in the tint, apart from the graphic's own colour, so returning to
    // normal has nothing to restore.
    EXPECT_EQ(button->targetGraphic()->color(), DefaultControls::kAccent);   // its own colour untouched
}

TEST_F(WidgetsTest, ButtonHighlightsUnderTheMouse) {
    Button* button = DefaultControls::CreateButton(root(), "button", "OK");
    Step();
    // Moves the mouse without pressing, since highlighting comes from hovering alone.
    Input::QueueMouseMove(ScreenPoint({0, 0}));
    Step(10);
    EXPECT_EQ(button->currentState(), Selectable::State::Highlighted);
    EXPECT_EQ(button->targetGraphic()->tint(), button->colors.highlightedColor);
    Input::QueueMouseMove(ScreenPoint({200, 300}));
    Step(10);
    EXPECT_EQ(button->currentState(), Selectable::State::Normal);
}

// --- Toggle and ToggleGroup --------------------------------------------------------------------

TEST_F(WidgetsTest, ToggleFlipsOnClickAndReportsEachChange) {
    Toggle* toggle = DefaultControls::CreateToggle(root(), "sound", "Sound");
    std::vector<bool> changes;
    toggle->onValueChanged += [&](bool on) { changes.push_back(on); };
    Step();
    Tap(CenterOf(static_cast<RectTransform*>(toggle->transform())));
    Tap(CenterOf(static_cast<RectTransform*>(toggle->transform())));
    // The toggle starts on, so the first tap reports false.
    EXPECT_THAT(changes, ElementsAre(false, true));
    // Skips the event but still updates the check mark, as the two checks below show.
    toggle->SetIsOnWithoutNotify(false);
    EXPECT_EQ(changes.size(), 2u);
    EXPECT_EQ(toggle->graphic()->tint().a, 0.f);   // the check mark hides
}

TEST_F(WidgetsTest, ToggleGroupKeepsExactlyOneOn) {
    auto* group = Rect("group", root(), {0, 0}, {400, 400})->gameObject()->AddComponent<ToggleGroup>();
    std::vector<Toggle*> toggles;
    std::vector<std::string> log;
    for (int i = 0; i < 3; ++i) {
        Toggle* t = DefaultControls::CreateToggle(group->transform(), "t" + std::to_string(i), "Option");
        // Places the options at y = 100, 0 and -100 so that a tap on one cannot land on another.
        static_cast<RectTransform*>(t->transform())->SetAnchoredPosition({0.f, 100.f - 100.f * static_cast<float>(i)});
        // Switched off before joining the group, so the group starts with none on and has to pick
        // one itself.
        t->SetIsOnWithoutNotify(false);
        t->SetGroup(group);
        t->onValueChanged += [&log, i](bool on) { log.push_back("t" + std::to_string(i) + (on ? ":on" : ":off")); };
        toggles.push_back(t);
    }
    Step();   // the group's first frame: none is on, so the first is switched on
    EXPECT_TRUE(toggles[0]->isOn());
    // Drops what the automatic switch-on logged, so the next check sees just the tap's events.
    log.clear();

    Tap(CenterOf(static_cast<RectTransform*>(toggles[1]->transform())));
    // The order matters to listeners: the old option reports off before the new one reports on.
    EXPECT_THAT(log, ElementsAre("t0:off", "t1:on"));
    log.clear();
    Tap(CenterOf(static_cast<RectTransform*>(toggles[1]->transform())));   // the last one on stays on, silently
    EXPECT_TRUE(toggles[1]->isOn());
    EXPECT_THAT(log, IsEmpty());

    // With this flag the group may become empty, so the same tap that was ignored above now
    // switches the option off.
    group->allowSwitchOff = true;
    Tap(CenterOf(static_cast<RectTransform*>(toggles[1]->transform())));
    EXPECT_FALSE(group->AnyTogglesOn());
    EXPECT_THAT(log, ElementsAre("t1:off"));
}

// --- Copies ----------------------------------------------------------------------------------

TEST_F(WidgetsTest, CopiesKeepTheirSettingsAndPointAtTheirOwnParts) {
    // Sits beside the toggle rather than under it, so it is not part of what gets copied.
    auto* group = Rect("group", root(), {0, 0}, {10, 10})->gameObject()->AddComponent<ToggleGroup>();
    Toggle* toggle = DefaultControls::CreateToggle(root(), "toggle", "Sound 声音");
    toggle->SetIsOnWithoutNotify(false);
    toggle->SetGroup(group);
    toggle->colors.pressedColor = Color::Red();
    ScrollRect* scroll = DefaultControls::CreateScrollView(root(), "list", {200, 200});
    scroll->elasticity = 0.25f;

    auto* toggleCopy = Instantiate(toggle, root());
    EXPECT_FALSE(toggleCopy->isOn());
    EXPECT_EQ(toggleCopy->colors.pressedColor, Color::Red());
    // References are treated by where they point. One to an object outside the copied hierarchy is
    // kept, while one to an object inside it is redirected to the copy's counterpart; otherwise
    // clicking the copy would change the original's check mark.
    EXPECT_EQ(toggleCopy->group(), group);                                        // outside the copy: shared
    ASSERT_NE(toggleCopy->graphic(), nullptr);
    EXPECT_TRUE(toggleCopy->graphic()->transform()->IsChildOf(toggleCopy->transform()));   // inside: its own
    EXPECT_EQ(toggleCopy->GetComponentInChildren<Text>()->text(), "Sound 声音");
    EXPECT_EQ(static_cast<RectTransform*>(toggleCopy->transform())->sizeDelta(),
              static_cast<RectTransform*>(toggle->transform())->sizeDelta());

    auto* scrollCopy = Instantiate(scroll, root());
    EXPECT_FLOAT_EQ(scrollCopy->elasticity, 0.25f);
    ASSERT_NE(scrollCopy->content(), nullptr);
    EXPECT_TRUE(scrollCopy->content()->IsChildOf(scrollCopy->transform()));
    EXPECT_TRUE(scrollCopy->viewport()->IsChildOf(scrollCopy->transform()));
}

// --- ScrollRect ----------------------------------------------------------------------------------

class ScrollRectTest : public WidgetsTest {
protected:
    void SetUp() override {
        WidgetsTest::SetUp();
        // A 200×200 view on a 600-unit column anchored at its top.
        scroll = DefaultControls::CreateScrollView(root(), "list", {216, 216});
        content = scroll->content();
        // With 200 units visible, 600 units of content leave 600 - 200 = 400 of travel, the figure
        // behind the limits and normalized positions in these tests.
        content->SetSizeDelta({0.f, 600.f});
        Step();
    }
    // Presses at the centre, moves past the drag threshold, then by `by` units, in `steps` frames.
    void Drag(Vector2 by, int steps = 5, bool release = true) {
        // The first 10 units are used up in starting the drag, so later points are offset by them
        // and the content moves by the full amount asked for. With by = {0, 50} and 5 steps the
        // pointer goes to 20, 30, 40, 50 and 60. Fewer steps over the same distance mean a faster
        // drag, and steps must be above zero for the pointer to move.
        Press({0, 0});
        Move({0, 10});   // the drag begins here
        for (int i = 1; i <= steps; ++i) Move(Vector2(0, 10) + by * (static_cast<float>(i) / static_cast<float>(steps)));
        if (release) Release(Vector2(0, 10) + by);
    }
    ScrollRect* scroll = nullptr;
    RectTransform* content = nullptr;
};

TEST_F(ScrollRectTest, ContentFollowsTheDragAndNormalizedPositionFollowsTheContent) {
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1.f);   // the top is shown
    // Without this the release would let the content glide on and the exact position below would
    // not hold.
    scroll->inertia = false;
    Drag({0, 50});
    EXPECT_NEAR(content->anchoredPosition().y, 50.f, 1e-3f);
    // 1 is the top and 0 the bottom: (400 - 50) / 400 = 0.875.
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.875f, 1e-4f);

    scroll->SetVerticalNormalizedPosition(0.f);   // the bottom
    EXPECT_NEAR(content->anchoredPosition().y, 400.f, 1e-3f);
}

TEST_F(ScrollRectTest, ElasticContentPulledPastTheEdgeSpringsBack) {
    // The pointer stays down so the stretched position can be read before the spring acts. The
    // release point below is where the drag ended, 10 - 100 = -90.
    Drag({0, -100}, 5, false);
    const float pulled = content->anchoredPosition().y;
    EXPECT_LT(pulled, -10.f);
    EXPECT_GT(pulled, -100.f);   // less than the pointer moved: resistance
    Release({0, -90});
    RunFor(1.f);
    EXPECT_NEAR(content->anchoredPosition().y, 0.f, 0.5f);
}

TEST_F(ScrollRectTest, ClampedContentStopsAtTheEdge) {
    scroll->movementType = ScrollRect::MovementType::Clamped;
    Drag({0, -100});
    EXPECT_FLOAT_EQ(content->anchoredPosition().y, 0.f);
    Drag({0, 1000}, 10);
    // Gives leftover speed from the drag time to act; the content must still stand at the 400
    // limit.
    RunFor(1.f);
    EXPECT_NEAR(content->anchoredPosition().y, 400.f, 1e-3f);
}

TEST_F(ScrollRectTest, TheWheelScrollsTowardsTheTop) {
    scroll->SetVerticalNormalizedPosition(0.f);   // the bottom shown
    scroll->scrollSensitivity = 20.f;
    Input::QueueMouseMove(ScreenPoint({0, 0}));
    Input::QueueScroll(1.f);   // the wheel turned up
    Step();
    // One notch at sensitivity 20 moves the content from 400 to 380, back towards the top.
    EXPECT_NEAR(content->anchoredPosition().y, 380.f, 1e-3f);
}

TEST_F(ScrollRectTest, InertiaGlidesAfterReleaseAndComesToRest) {
    Drag({0, 100}, 2);   // fast: 50 units a frame
    const float released = content->anchoredPosition().y;
    Step();
    EXPECT_GT(scroll->velocity().y, 0.f);
    RunFor(3.f);
    EXPECT_GT(content->anchoredPosition().y, released + 20.f);
    // Compared exactly: the slowing speed has to end at zero rather than keep shrinking, or the
    // content would never settle.
    EXPECT_EQ(scroll->velocity(), Vector2(0.f));
    EXPECT_LE(content->anchoredPosition().y, 400.5f);   // never past the end once at rest
}

// --- Dropdown ----------------------------------------------------------------------------------

TEST_F(WidgetsTest, DropdownOptionsAndValue) {
    Dropdown* dropdown = DefaultControls::CreateDropdown(root(), "quality");
    dropdown->AddOptions({"Low", "Medium", "High"});
    EXPECT_EQ(dropdown->captionText()->text(), "Low");
    int changes = 0;
    dropdown->onValueChanged += [&](int) { ++changes; };
    // Past the end, so it is clamped to the last index, 2. Setting 2 again further down changes
    // nothing and raises no event, which leaves the count at 1.
    dropdown->SetValue(7);
    EXPECT_EQ(dropdown->value(), 2);
    EXPECT_EQ(dropdown->captionText()->text(), "High");
    dropdown->SetValue(2);
    EXPECT_EQ(changes, 1);

    dropdown->ClearOptions();
    // Clearing also resets the value, so no index is left pointing at a removed option.
    EXPECT_EQ(dropdown->value(), 0);
    EXPECT_EQ(dropdown->captionText()->text(), "");
    dropdown->AddOptions({"A", "B"});   // cleared, then one option per text, in order
    ASSERT_EQ(dropdown->options().size(), 2u);
    EXPECT_EQ(dropdown->options()[1].text, "B");
}

TEST_F(WidgetsTest, DropdownListOpensChoosesAndCloses) {
    Dropdown* dropdown = DefaultControls::CreateDropdown(root(), "quality");
    dropdown->AddOptions({"Low", "Medium", "High"});
    std::vector<int> chosen;
    dropdown->onValueChanged += [&](int v) { chosen.push_back(v); };
    Step();

    Tap({0, 0});
    ASSERT_TRUE(dropdown->isExpanded());
    // Item names count from zero, so "Item 2" is the third option, "High".
    const RectTransform* item = static_cast<RectTransform*>(dropdown->list()->Find("Viewport/Content/Item 2"));
    ASSERT_NE(item, nullptr);
    EXPECT_LT(CenterOf(item).y, 0.f);   // below the drop-down
    Tap(CenterOf(item));
    EXPECT_FALSE(dropdown->isExpanded());
    EXPECT_THAT(chosen, ElementsAre(2));
    EXPECT_EQ(dropdown->captionText()->text(), "High");
    // The list must be gone from the root as soon as it closes, not merely hidden.
    EXPECT_EQ(root()->Find("Dropdown List"), nullptr);

    Tap({0, 0});
    ASSERT_TRUE(dropdown->isExpanded());
    Tap({200, 400});   // outside the list: closes, nothing chosen
    EXPECT_FALSE(dropdown->isExpanded());
    EXPECT_THAT(chosen, ElementsAre(2));
}

}  // namespace
