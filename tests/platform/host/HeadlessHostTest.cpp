// The headless host: exact fixed steps, input helpers that span frames, quitting, a fresh world.
#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/host/HeadlessHost.h"
#include "platform/input/Input.h"

#include <gtest/gtest.h>

using namespace Engine;

namespace {

TEST(HeadlessHostTest, RunForIsExactInWholeFrames) {
    struct Case { float step, seconds; int frames; };
    // 3 s at 1/60 is exactly 180 frames, so float error must not add one. 0.01 s is shorter than a
    // 1/30 step yet still runs 1 frame, while 0 s runs none.
    const Case cases[] = {{1.f / 60.f, 3.f, 180}, {1.f / 60.f, 0.5f, 30}, {0.02f, 1.f, 50}, {1.f / 30.f, 0.01f, 1}, {1.f / 60.f, 0.f, 0}};
    for (const Case& c : cases) {
        HeadlessHost host(HeadlessHost::Options{c.step});
        host.RunFor(c.seconds);
        EXPECT_EQ(host.framesRun(), c.frames) << c.seconds << " s at " << c.step;
        EXPECT_EQ(Time::frameCount(), c.frames);
        EXPECT_NEAR(Time::time(), static_cast<float>(c.frames) * c.step, 1e-5f);
    }
}

TEST(HeadlessHostTest, EachHostStartsFromAnEmptyWorldAndSetsTheScreen) {
    // A Ref turns false once its object is destroyed, which shows that the world was emptied.
    Ref<GameObject> left;
    {
        HeadlessHost host;
        left = GameObject::Create("left behind");
        host.Step(5);
    }
    EXPECT_FALSE(left);
    HeadlessHost host(HeadlessHost::Options{1.f / 60.f, 320, 480});
    // The five frames of the earlier host don't carry over.
    EXPECT_EQ(Time::frameCount(), 0);
    EXPECT_EQ(Screen::width(), 320);
    EXPECT_EQ(Screen::height(), 480);
}

TEST(HeadlessHostTest, QuitStopsSteppingAndRunUntilReportsWhetherItGotThere) {
    HeadlessHost host;
    EXPECT_TRUE(host.RunUntil([] { return Time::frameCount() >= 10; }, 100));
    EXPECT_EQ(Time::frameCount(), 10);
    // A condition that never holds uses up the whole limit: 10 + 5 = 15 frames.
    EXPECT_FALSE(host.RunUntil([] { return false; }, 5));
    EXPECT_EQ(Time::frameCount(), 15);
    Application::Quit();
    // After Quit, Step returns without running frames, so the count stays at 15.
    host.Step(10);
    EXPECT_EQ(Time::frameCount(), 15);
    HeadlessHost next;   // a new host runs again
    next.Step();
    EXPECT_EQ(Time::frameCount(), 1);
}

TEST(HeadlessHostTest, TapAndKeySpanTwoFrames) {
    HeadlessHost host;
    // Tap has already run one frame, so a Step here would skip past the Began state; the release
    // arrives with the next Step.
    host.Tap({30, 40});   // runs the press frame
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::mousePosition(), Vector3(30, 40, 0));
    host.Step();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);

    // Works like Tap: the press frame is run here and the release comes one Step later.
    host.Key("space");
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
    host.Step();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Space));
    EXPECT_FALSE(Input::GetKey(KeyCode::Space));
}

}  // namespace
