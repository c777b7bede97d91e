/*
 * Drives pointer input through a small UI and checks which objects receive which events, and in
 * what order. A test places images on the canvas, attaches recorders to some of them, then
 * presses, moves and releases. The recorders append "name:event" entries to one shared log, so its
 * order is the order of delivery across objects. Tests with several phases clear the log in
 * between. Points are canvas units around the centre; raw input and host taps convert them with
 * ScreenPoint, and queued input takes effect when a frame is stepped.
 */
#include "platform/input/Input.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventTrigger.h"
#include "tests/platform/ui/Recorder.h"
#include "tests/platform/ui/UIFixture.h"

#include <gmock/gmock.h>

#include <functional>

using namespace Engine;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

class EventSystemTest : public Testing::UIFixture {
protected:
    // Adds a recorder to the component's object and points it at the shared log. The default type
    // records presses; pass DragRecorder for an object that should also take part in drags.
    template <class R = Testing::PressRecorder>
    R* Listen(Component* on) {
        auto* r = on->gameObject()->AddComponent<R>();
        r->log = &log;
        return r;
    }
    Testing::EventLog log;
};

TEST_F(EventSystemTest, WhatCatchesAPressDependsOnTheGraphicAbove) {
    // setUp changes the cover alone, after both images exist. `receiver` is the first log entry
    // expected, which names the object that got the press.
    struct Case {
        const char* what;
        std::function<void(Image* cover)> setUp;
        const char* receiver;
    };
    const Case cases[] = {
        {"a cover that catches hits stops the press", [](Image*) {}, "cover:down"},
        {"a cover that ignores hits lets it through", [](Image* c) { c->raycastTarget = false; }, "below:down"},
        {"a transparent group that blocks raycasts still blocks",
         [](Image* c) { c->gameObject()->AddComponent<CanvasGroup>()->alpha = 0.f; }, "cover:down"},
        {"a group that does not block lets it through",
         [](Image* c) { c->gameObject()->AddComponent<CanvasGroup>()->blocksRaycasts = false; }, "below:down"},
        {"an invisible cover still catches", [](Image* c) { c->SetAlpha(0.f); }, "cover:down"},
        {"an inactive cover catches nothing", [](Image* c) { c->gameObject()->SetActive(false); }, "below:down"},
    };
    // Each case builds its own pair of images and destroys both at the end. A cover left behind
    // would catch the next case's press.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Image* below = ImageAt("below", root(), {0, 0}, {200, 200});
        Image* cover = ImageAt("cover", root(), {0, 0}, {100, 100});   // a later sibling: drawn on top
        Listen(below);
        Listen(cover);
        c.setUp(cover);
        log.clear();
        Press({10, 10});
        Release({10, 10});
        // front() on an empty log is undefined, so the test stops here if nothing was recorded.
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(log.front(), c.receiver);
        Object::DestroyImmediate(below->gameObject());
        Object::DestroyImmediate(cover->gameObject());
    }
}

TEST_F(EventSystemTest, HitsFollowAGraphicWhenItsRectItsParentOrTheScreenMoves) {
    // Raycasts keep each rectangle's screen bounds between frames: every kind of change must still
    // move where it is hit.
    RectTransform* panel = Rect("panel", root(), {0, 0}, {400, 400});
    Image* target = ImageAt("target", panel, {0, 0}, {50, 50});
    Listen(target);
    // Clears the log before tapping, so an entry left by an earlier tap cannot count as a hit.
    const auto hitAt = [&](Vector2 point) {
        log.clear();
        Tap(point);
        return !log.empty() && log.front() == "target:down";
    };
    // The target is 50 wide and centred on 0, so it covers x from -25 to 25; 0 hits and 100
    // misses.
    EXPECT_TRUE(hitAt({0, 0}));
    EXPECT_FALSE(hitAt({100, 0}));
    // The target's own position is unchanged, but it now covers 75 to 125 because its parent
    // moved.
    panel->SetAnchoredPosition({100, 0});      // a parent moves
    EXPECT_TRUE(hitAt({100, 0}));
    EXPECT_FALSE(hitAt({0, 0}));
    // At width 300 around x = 100 the target reaches from -50 to 250, so 200 is inside.
    target->rectTransform()->SetSizeDelta({300, 50});   // its own rect grows
    EXPECT_TRUE(hitAt({200, 0}));
    // With the scale halved, the pixel that was at 200 canvas units now lies at 400, beyond the
    // target's right edge at 250.
    scaler->SetReferenceResolution({1080, 1920});   // the canvas's scale halves: the same pixels are farther out
    EXPECT_FALSE(hitAt({200, 0}));
}

TEST_F(EventSystemTest, EventsGoToTheNearestHandlerAtOrAboveTheHit) {
    Image* panel = ImageAt("panel", root(), {0, 0}, {400, 400});
    // The hit lands on the icon, which has no handler at first, and the group above it has none
    // either. The event climbs past both to the panel.
    RectTransform* group = Rect("group", panel->transform(), {0, 0}, {300, 300});   // no graphic, no handler
    Image* icon = ImageAt("icon", group, {0, 0}, {50, 50});
    Listen(panel);
    Press({0, 0});
    Release({0, 0});
    EXPECT_THAT(log, ElementsAre("panel:down", "panel:up", "panel:click"));

    log.clear();
    Listen(icon);
    Press({0, 0});
    Release({0, 0});
    EXPECT_THAT(log, ElementsAre("icon:down", "icon:up", "icon:click"));   // the nearer handler only
}

TEST_F(EventSystemTest, ATapPressesReleasesThenClicksOnce) {
    // The host presses with a finger and the mouse at once: one pointer's events, not two.
    Listen(ImageAt("button", root(), {0, 0}, {200, 100}));
    host->Tap(ScreenPoint({5, 5}));
    Step(3);
    EXPECT_THAT(log, ElementsAre("button:down", "button:up", "button:click"));
}

TEST_F(EventSystemTest, TheMouseAloneWorksTheSame) {
    Listen(ImageAt("button", root(), {0, 0}, {200, 100}));
    Input::QueueMouseMove(ScreenPoint({5, 5}));
    Input::QueueMouseButton(0, true);
    // The move and the button are queued together, so the press already lands at the new position.
    // The release gets a step of its own, so press and release fall in separate frames.
    Step();
    Input::QueueMouseButton(0, false);
    Step();
    EXPECT_THAT(log, ElementsAre("button:down", "button:up", "button:click"));
}

TEST_F(EventSystemTest, ReleasingElsewhereIsNoClick) {
    Listen(ImageAt("a", root(), {-150, 0}, {100, 100}));
    Listen(ImageAt("b", root(), {150, 0}, {100, 100}));
    Press({-150, 0});
    Move({150, 0});
    // The release still goes to "a", which took the press, although the pointer is over "b". A
    // click needs the press and the release on the same object, so neither gets one.
    Release({150, 0});
    EXPECT_THAT(log, ElementsAre("a:down", "a:up"));
}

TEST_F(EventSystemTest, DraggingAnotherObjectTakesThePressAwayFromTheButton) {
    // The list is the button's parent. A press lands on the button, while a drag climbs to the
    // list because the button has no drag handler.
    Image* list = ImageAt("list", root(), {0, 0}, {400, 400});
    Listen<Testing::DragRecorder>(list);
    Listen(ImageAt("button", list->transform(), {0, 0}, {200, 100}));

    // 2 screen pixels of movement: under the 10-pixel drag threshold, still a click.
    Press({0, 0});
    Move({0, 1});
    Release({0, 1});
    EXPECT_THAT(log, ElementsAre("button:down", "button:up", "button:click"));

    log.clear();
    Press({0, 0});
    // 30 units are 60 screen pixels, well past the threshold. The button gets its up as soon as
    // the drag begins, ahead of the list's drag entry, and no click follows the real release.
    Move({0, 30});
    Move({0, 40});
    Release({0, 40});
    EXPECT_THAT(log, ElementsAre("button:down", "list:begin-drag", "button:up", "list:drag", "list:end-drag"));
}

TEST_F(EventSystemTest, AHandlerThatDestroysItsObjectEndsThePress) {
    Image* button = ImageAt("button", root(), {0, 0}, {200, 100});
    auto* trigger = button->gameObject()->AddComponent<EventTrigger>();
    auto entry = std::make_shared<EventTrigger::Entry>(EventTriggerType::PointerDown);
    // The callback captures the bare object pointer and uses it once: the trigger is destroyed
    // along with the object, so the second press cannot run it again.
    GameObject* go = button->gameObject();
    entry->callback += [go](PointerEventData&) { Object::DestroyImmediate(go); };
    trigger->triggers.push_back(entry);
    // Created after the button, the backdrop would be drawn on top and catch the first press.
    // Moving it to first sibling puts it underneath.
    Listen(ImageAt("backdrop", root(), {0, 0}, {500, 500}))->transform()->SetAsFirstSibling();

    Press({0, 0});
    // The pressed object no longer exists. This release must not go to the backdrop, which never
    // received the matching press.
    Release({0, 0});
    Press({0, 0});
    Release({0, 0});
    EXPECT_THAT(log, ElementsAre("backdrop:down", "backdrop:up", "backdrop:click"));   // only the second tap reached it
}

TEST_F(EventSystemTest, EventTriggerRunsEveryMatchingEntryOnce) {
    Image* pad = ImageAt("pad", root(), {0, 0}, {200, 200});
    auto* trigger = pad->gameObject()->AddComponent<EventTrigger>();
    int downs = 0, clicks = 0;
    auto down = std::make_shared<EventTrigger::Entry>(EventTriggerType::PointerDown);
    down->callback += [&](PointerEventData&) { ++downs; };
    down->callback += [&](PointerEventData&) { ++downs; };
    auto click = std::make_shared<EventTrigger::Entry>(EventTriggerType::PointerClick);
    // A callback that removes its own entry: the list changes while it runs.
    EventTrigger::Entry* clickEntry = click.get();
    click->callback += [&, clickEntry](PointerEventData&) {
        ++clicks;
        // Erasing drops the list's reference while the callback is still running. The local
        // `click` holds another, so the entry and its callback outlive the call.
        std::erase_if(trigger->triggers, [&](const auto& e) { return e.get() == clickEntry; });
    };
    trigger->triggers = {down, click};

    Press({0, 0});
    Release({0, 0});
    Press({0, 0});
    Release({0, 0});
    // One entry with two callbacks, pressed twice, gives 4. The click entry removed itself during
    // the first tap, so the second finds nothing to run.
    EXPECT_EQ(downs, 4);
    EXPECT_EQ(clicks, 1);
}

TEST_F(EventSystemTest, PointerOverUIIsKnownWhileOverAGraphic) {
    ImageAt("panel", root(), {0, 0}, {100, 100});
    Input::QueueMouseMove(ScreenPoint({0, 0}));
    // The answer is brought up to date by a frame, so each queued move needs a step before the
    // question. No button is involved.
    Step();
    EXPECT_TRUE(eventSystem->IsPointerOverGameObject());
    Input::QueueMouseMove(ScreenPoint({200, 200}));
    Step();
    EXPECT_FALSE(eventSystem->IsPointerOverGameObject());
}

TEST_F(EventSystemTest, NoEventSystemNoEvents) {
    Listen(ImageAt("button", root(), {0, 0}, {200, 100}));
    // The graphic and its recorder stay in place; without the event system the host's tap is not
    // turned into events for them.
    Object::DestroyImmediate(eventSystem->gameObject());
    host->Tap(ScreenPoint({0, 0}));
    Step();
    EXPECT_THAT(log, IsEmpty());
}

}  // namespace
