// Keys, mouse, scroll and touches as the frame sees them, fed through the injection queue.
#include "tests/support/EngineTest.h"

#include "platform/input/Input.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace Engine;

namespace {

using InputTest = Testing::EngineTest;

// The three answers about one key in one frame. They are independent: down and up can both be true
// while held is false.
struct KeyState { bool down, held, up; };
// Reads all three together, so a failed comparison shows the key's full state.
KeyState Read(KeyCode k) { return {Input::GetKeyDown(k), Input::GetKey(k), Input::GetKeyUp(k)}; }
bool operator==(const KeyState& a, const KeyState& b) { return a.down == b.down && a.held == b.held && a.up == b.up; }
std::ostream& operator<<(std::ostream& o, const KeyState& k) { return o << "{down " << k.down << ", held " << k.held << ", up " << k.up << "}"; }

TEST_F(InputTest, KeysGoDownAndUpForOneFrameEach) {
    Input::QueueKey(KeyCode::Space, true);
    EXPECT_EQ(Read(KeyCode::Space), (KeyState{false, false, false}));   // applied at the next frame
    Step();
    EXPECT_EQ(Read(KeyCode::Space), (KeyState{true, true, false}));
    // True only in the frame of the press, while anyKey stays true for as long as something is
    // held.
    EXPECT_TRUE(Input::anyKeyDown());
    Step();
    EXPECT_EQ(Read(KeyCode::Space), (KeyState{false, true, false}));
    EXPECT_TRUE(Input::anyKey());
    Input::QueueKey(KeyCode::Space, false);
    Step();
    EXPECT_EQ(Read(KeyCode::Space), (KeyState{false, false, true}));
    Step();
    EXPECT_EQ(Read(KeyCode::Space), (KeyState{false, false, false}));
    EXPECT_FALSE(Input::anyKey());
}

TEST_F(InputTest, EventsOfOneFrameApplyInTheOrderQueued) {
    struct Case { std::vector<bool> presses; KeyState expected; };
    // Down and up record whether the change happened at all during the frame, held is the state
    // after the last event. In the last row the key is pressed, released and pressed again, so all
    // three are true.
    const Case cases[] = {
        {{true, false}, {true, false, true}},          // a press and release between frames: both seen
        {{false, true}, {true, true, false}},          // a release of a key not held does nothing
        {{true, true}, {true, true, false}},           // a repeat while held is no new press
        {{true, false, true}, {true, true, true}},
    };
    for (const Case& c : cases) {
        // Clears the key left held by the case before; otherwise the next press would count as a
        // repeat.
        Input::Reset();
        for (bool down : c.presses) Input::QueueKey(KeyCode::A, down);
        Step();
        EXPECT_EQ(Read(KeyCode::A), c.expected) << c.presses.size() << " events";
    }
    Input::Reset();
    // Movement adds up over the frame: 5 pixels here and 45 more below make 50, and at 0.1 per
    // pixel the axis reads 5.
    Input::QueueMouseMove({5, 5});
    Input::QueueMouseButton(0, true);
    Input::QueueMouseMove({50, 60});
    Step();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::mousePosition(), Vector3(50, 60, 0));   // the last position wins
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 5.f);         // 50 pixels of movement
}

TEST_F(InputTest, MouseButtonsPositionAndScroll) {
    host->Press({100, 200});   // pixels, origin bottom-left
    Step();
    EXPECT_EQ(Input::mousePosition(), Vector3(100, 200, 0));
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    // Mouse buttons can also be read as keys.
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Mouse0));
    EXPECT_FALSE(Input::GetMouseButton(1));
    Input::QueueMouseButton(2, true);
    // Scrolls within one frame add up: 1 + 2 = 3, and the axis gives a tenth of that, 0.3.
    Input::QueueScroll(1.f);
    Input::QueueScroll(2.f);
    Step();
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButtonDown(2));
    EXPECT_FLOAT_EQ(Input::mouseScrollDelta().y, 3.f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse ScrollWheel"), 0.3f);
    // No scroll is queued for this frame, so both scroll readings must fall back to 0 instead of
    // keeping the last value.
    host->Release({100, 200});
    Step();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FLOAT_EQ(Input::mouseScrollDelta().y, 0.f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse ScrollWheel"), 0.f);
    EXPECT_FALSE(Input::GetMouseButtonUp(3));   // no such button
    // An unknown axis name reads as 0 and doesn't throw.
    EXPECT_FLOAT_EQ(Input::GetAxis("No Such Axis"), 0.f);
}

TEST_F(InputTest, AxesFromKeys) {
    // Arrows and letters feed the same axes: the right arrow gives Horizontal +1, S gives Vertical
    // -1, and A later adds -1 to Horizontal.
    Input::QueueKey(KeyCode::RightArrow, true);
    Input::QueueKey(KeyCode::S, true);
    Step();
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 1.f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), -1.f);
    Input::QueueKey(KeyCode::A, true);   // both ways at once cancel
    Step();
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 0.f);
}

TEST_F(InputTest, TouchesGoThroughTheirPhases) {
    Input::QueueTouch(3, TouchPhase::Began, {10, 10});
    Step();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    // The finger's id is kept apart from its index: finger 3 sits at index 0.
    EXPECT_EQ(Input::GetTouch(0).fingerId, 3);
    Step();
    // A finger with no event in a frame is still listed, as Stationary.
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    Input::QueueTouch(3, TouchPhase::Moved, {15, 10});
    // Moves within one frame merge into one: from (10, 10) to (20, 14) is a delta of (10, 4), not
    // the (5, 4) of the last move alone.
    Input::QueueTouch(3, TouchPhase::Moved, {20, 14});
    Step();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(10, 4));   // since the last frame
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(20, 14));
    Input::QueueTouch(3, TouchPhase::Ended, {20, 14});
    Step();
    // An ended touch stays listed for one frame so that its end can be seen, and is gone in the
    // next.
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    Step();
    EXPECT_EQ(Input::touchCount(), 0);
    // Valid indices run from 0 to touchCount() - 1, so an empty list has none.
    EXPECT_THROW(Input::GetTouch(0), std::out_of_range);
    Input::QueueTouch(9, TouchPhase::Moved, {1, 1});   // a finger that never began is ignored
    Step();
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, AQuickTapBetweenTwoFramesShowsBeganThenEnded) {
    std::vector<TouchPhase> seen;
    // A touch has one phase per frame, so Began and Ended can't share one. The end waits for frame
    // 2, the second tap's start for frame 3 and its end for frame 4; the move never shows as a
    // phase of its own.
    Input::QueueTouch(0, TouchPhase::Began, {5, 5});
    Input::QueueTouch(0, TouchPhase::Moved, {6, 5});
    Input::QueueTouch(0, TouchPhase::Ended, {7, 5});
    Input::QueueTouch(0, TouchPhase::Began, {8, 5});   // and a second tap right after
    Input::QueueTouch(0, TouchPhase::Ended, {8, 5});
    // Six frames for four phases: the two spare ones would reveal a phase left over in the queue.
    for (int i = 0; i < 6; ++i) {
        Step();
        if (Input::touchCount() > 0) seen.push_back(Input::GetTouch(0).phase);
    }
    EXPECT_EQ(seen, (std::vector<TouchPhase>{TouchPhase::Began, TouchPhase::Ended, TouchPhase::Began, TouchPhase::Ended}));
}

TEST_F(InputTest, MultiTouchSwitchShowsOnlyTheFirstTouch) {
    Input::QueueTouch(0, TouchPhase::Began, {1, 1});
    Input::QueueTouch(1, TouchPhase::Began, {2, 2});
    Step();
    EXPECT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 1);
    // Takes effect at once, with no Step between. The second touch is hidden from the count, and
    // its index throws like any other out of range.
    Input::SetMultiTouchEnabled(false);
    EXPECT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    EXPECT_THROW(Input::GetTouch(1), std::out_of_range);
}

TEST_F(InputTest, KeyNames) {
    struct Case { const char* name; KeyCode key; };
    // Letter case is ignored, and "enter" is another name for Return. Unknown and empty names give
    // None, not an error, and so does "f13".
    const Case cases[] = {{"a", KeyCode::A}, {"Z", KeyCode::Z}, {"7", KeyCode::Alpha7}, {"space", KeyCode::Space},
                          {"Escape", KeyCode::Escape}, {"enter", KeyCode::Return}, {"f12", KeyCode::F12},
                          {"up", KeyCode::UpArrow}, {"mouse1", KeyCode::Mouse1}, {"f13", KeyCode::None},
                          {"nonsense", KeyCode::None}, {"", KeyCode::None}};
    for (const Case& c : cases) EXPECT_EQ(KeyCodeFromName(c.name), c.key) << c.name;
    // Checks the other direction too: the name given for a key must lead back to that key.
    for (KeyCode k : {KeyCode::A, KeyCode::Alpha0, KeyCode::F3, KeyCode::Return, KeyCode::LeftShift})
        EXPECT_EQ(KeyCodeFromName(KeyCodeName(k)), k) << KeyCodeName(k);
}

TEST_F(InputTest, TextTypedThisFrame) {
    // Text queued in separate pieces is joined in order for one frame, then cleared.
    Input::QueueText("ab");
    Input::QueueText("c");
    Step();
    EXPECT_EQ(Input::inputString(), "abc");
    Step();
    EXPECT_EQ(Input::inputString(), "");
}

}  // namespace
