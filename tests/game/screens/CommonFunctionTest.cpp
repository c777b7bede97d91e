/*
 * Exercises the shared CommonFunction helpers: delayed calls, slow motion, panel pop-in,
 * world-to-canvas positions and text formatting. The timed tests start a helper, run a set number
 * of frames and look shortly before and after the expected moment, and they count the timers still
 * found in the scene to see that finished calls gave theirs back. The canvas tests replace the
 * host with one of the wanted screen size before they build a camera and canvas. The text tests
 * are tables of input and expected output.
 */
#include "game/screens/CommonFunction.h"

#include "framework/core/TimerObject.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/RectTransform.h"
#include "framework/core/TimerSystem.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/EngineTest.h"

#include <gmock/gmock.h>

#include <cmath>
#include <stdexcept>

using namespace Engine;
using Game::CommonFunction;

namespace {

class CommonFunctionTest : public Testing::EngineTest {
protected:
    // The time scale is global, and several tests change it. It goes back to 1 here so that the
    // next test's clock runs at normal speed.
    void TearDown() override {
        Time::SetTimeScale(1.f);
        EngineTest::TearDown();
    }
    static CommonFunction& helpers() { return CommonFunction::instance(); }
    // A timer that is back in the pool is not found by this search, so the number is that of calls
    // still waiting.
    static int TimersInUse() { return static_cast<int>(FindObjectsOfType<Framework::TimerObject>().size()); }
};

// --- Delayed call ----------------------------------------------------------------------------

TEST_F(CommonFunctionTest, DelayedCallRunsOnceAfterItsGameTimeAtAnyTimeScale) {
    for (const float scale : {1.f, 0.5f, 2.f}) {
        SCOPED_TRACE(scale);
        Time::SetTimeScale(scale);
        int calls = 0;
        helpers().DeleayToFunction([&] { ++calls; }, 1.f);
        const float realSeconds = 1.f / scale;   // a second of game time
        // At scale 0.5 the game second lasts 2 real seconds. The first check comes two frames
        // before that moment, and the three steps that follow end one frame after it.
        RunFor(realSeconds - 2.f / 60.f);
        EXPECT_EQ(calls, 0);
        Step(3);
        EXPECT_EQ(calls, 1);
        // Two more seconds show that the timer doesn't repeat.
        RunFor(2.f);
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(TimersInUse(), 0) << "the timer goes back to the pool after the call";
    }
}

TEST_F(CommonFunctionTest, DelayedCallThatThrowsOrSchedulesAnotherLeavesNoTimerBehind) {
    int inner = 0;
    // The outer call runs at 0.5 s and only then starts the inner delay, which ends at about 1 s.
    // So the inner call is still waiting at 0.55 s and done at 1.1 s.
    helpers().DeleayToFunction([&] { helpers().DeleayToFunction([&] { ++inner; }, 0.5f); }, 0.5f);
    // The timer has to be given back even when its action throws; if it weren't, two timers would
    // be counted below instead of one.
    helpers().DeleayToFunction([] { throw std::runtime_error("broken action"); }, 0.5f);
    RunFor(0.55f);
    EXPECT_EQ(inner, 0);
    EXPECT_EQ(TimersInUse(), 1) << "only the call scheduled from the first one waits";
    RunFor(0.55f);
    EXPECT_EQ(inner, 1);
    EXPECT_EQ(TimersInUse(), 0);
}

// What a level prepares while it is built: that many calls in flight at once make no record and no
// timer, so scheduling and running them allocates nothing.
TEST_F(CommonFunctionTest, PreparedDelayedCallsRunWithoutAllocating) {
    Framework::TimerSystem::instance();   // the game's timers are there before a level is built
    helpers().PrepareDelayedCalls(32);
    Step(5);   // the frame loop's own books settle
    struct Counter {
        int calls = 0;
        void Hit() { ++calls; }
    } counter;
    size_t allocations = 0;
    {
        const Testing::AllocationCounter counting;
        // The delays run from 0.5 s to 0.81 s: none ends while the loop is still scheduling, so
        // all 32 are in flight together, and all end within the 1 s run below.
        for (int i = 0; i < 32; ++i)
            helpers().DeleayToFunction(Delegate<void()>(&counter, &Counter::Hit), 0.5f + 0.01f * static_cast<float>(i));
        // The count is taken before TimersInUse and the EXPECT lines run, because their own
        // allocations must not be added to it.
        allocations = counting.count();
    }
    EXPECT_EQ(TimersInUse(), 32);
    {
        const Testing::AllocationCounter counting;
        RunFor(1.f);
        allocations += counting.count();
    }
    EXPECT_EQ(allocations, 0u);
    EXPECT_EQ(counter.calls, 32);
    EXPECT_EQ(TimersInUse(), 0);
}

// --- Slow motion -------------------------------------------------------------------------------

TEST_F(CommonFunctionTest, SlowMotionReturnsLinearlyToNormalInOneAndAHalfRealSeconds) {
    helpers().BulletTime(0.2f, 5.f);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.2f);
    const float gameStart = Time::time();
    RunFor(0.75f);
    // The scale climbs in a straight line from 0.2 to 1, so half-way through the 1.5 s it is (0.2
    // + 1) / 2 = 0.6. That is also its average, which gives 1.5 × 0.6 = 0.9 s of game time below.
    EXPECT_NEAR(Time::timeScale(), 0.6f, 0.02f);
    RunFor(0.75f);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.f);
    EXPECT_NEAR(Time::time() - gameStart, 0.9f, 0.03f) << "the game clock ran at the average scale 0.6";
}

// --- Panel pop-in ------------------------------------------------------------------------------

TEST_F(CommonFunctionTest, PopInSpringsBackToTheRestScaleAndANewOneFinishesTheLast) {
    Transform* first = GameObject::Create("first")->transform();
    Transform* second = GameObject::Create("second")->transform();
    first->SetLocalScale({2.f, 2.f, 2.f});
    second->SetLocalScale({1.f, 0.5f, 1.f});

    helpers().OnCommonPanelTween(first, 0.5f, 0.8f);
    // The pop-in starts at 0.8 of the panel's own rest scale: 2 × 0.8 = 1.6.
    EXPECT_FLOAT_EQ(first->localScale().x, 1.6f);
    RunFor(0.2f);
    // An elastic spring can be above or below its goal at this moment, so the check is only that
    // it hasn't settled.
    EXPECT_NE(first->localScale().x, 2.f);   // still springing

    helpers().OnCommonPanelTween(second, 0.5f, 0.8f);
    EXPECT_EQ(first->localScale(), Vector3(2.f, 2.f, 2.f)) << "the first pop-in ends at once";
    // The axes of this panel differ, and each starts from its own rest value: y from 0.5 × 0.8 =
    // 0.4.
    EXPECT_FLOAT_EQ(second->localScale().y, 0.4f);
    RunFor(0.55f);
    EXPECT_EQ(second->localScale(), Vector3(1.f, 0.5f, 1.f));
    EXPECT_EQ(first->localScale(), Vector3(2.f, 2.f, 2.f));
}

// --- World to canvas ---------------------------------------------------------------------------

class WorldToCanvasTest : public CommonFunctionTest {
protected:
    // A camera at the origin looking along +z (vertical field of view 60°) and an overlay canvas
    // of 540 × 960 units, on a screen of `width` × `height` pixels.
    Canvas* MakeScene(int width, int height) {
        // The old host must be gone before a new one is built. The assignment below would
        // construct the new host first and destroy the old one after it, and one test calls this
        // function twice.
        host.reset();
        HeadlessHost::Options o;
        o.width = width;
        o.height = height;
        host = std::make_unique<HeadlessHost>(o);
        GameObject* cam = GameObject::Create("Main Camera");
        cam->SetTag("MainCamera");
        cam->AddComponent<Camera>();
        GameObject* ui = GameObject::CreateWith<RectTransform>("UI");
        Canvas* canvas = ui->AddComponent<Canvas>();
        auto* scaler = ui->AddComponent<CanvasScaler>();
        scaler->SetUiScaleMode(CanvasScaler::ScaleMode::ScaleWithScreenSize);
        scaler->SetReferenceResolution({540.f, 960.f});
        Step();
        return canvas;
    }
};

TEST_F(WorldToCanvasTest, PointsLandWhereTheCameraShowsThemInCanvasUnits) {
    // Half of the 60° view is 30°, so the top edge is 10 × tan 30° ≈ 5.77 units up. It must land
    // on 480, half the canvas height of 960.
    const float edge = 10.f * std::tan(30.f * 3.14159265f / 180.f);   // the top of the view 10 units ahead
    struct Case {
        Vector3 world;
        Vector2 canvas;
    };
    const Case cases[] = {
        {{0.f, 0.f, 10.f}, {0.f, 0.f}},
        {{0.f, edge, 10.f}, {0.f, 480.f}},
        {{0.f, -edge * 0.5f, 10.f}, {0.f, -240.f}},
        {{edge * 0.5f, 0.f, 10.f}, {240.f, 0.f}},   // square pixels: x spreads as y does
    };
    // Both screens have the same shape, and the second has twice the pixels. The expected values
    // stay the same because they are canvas units; a result in pixels would be doubled on the
    // second screen.
    for (const auto& [width, height] : {std::pair{540, 960}, std::pair{1080, 1920}}) {
        Canvas* canvas = MakeScene(width, height);
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message() << width << "x" << height << " world " << c.world.x << "," << c.world.y);
            const Vector2 at = helpers().OnGetWorldToUIPos(canvas, c.world);
            EXPECT_NEAR(at.x, c.canvas.x, 0.5f);
            EXPECT_NEAR(at.y, c.canvas.y, 0.5f);
        }
    }
}

TEST_F(WorldToCanvasTest, WithoutCameraOrCanvasThePointIsTheOrigin) {
    Canvas* canvas = MakeScene(540, 960);
    EXPECT_EQ(helpers().OnGetWorldToUIPos(nullptr, {1.f, 2.f, 10.f}), Vector2(0.f));
    // Immediate destruction matters: no frame runs before the next call, which must already find
    // no main camera.
    Object::DestroyImmediate(Camera::main()->gameObject());
    EXPECT_EQ(helpers().OnGetWorldToUIPos(canvas, {1.f, 2.f, 10.f}), Vector2(0.f));
}

// --- Text --------------------------------------------------------------------------------------

TEST_F(CommonFunctionTest, MinutesAndSecondsArePaddedBelowTenMinutes) {
    // Minutes are never turned into hours: 3600 s reads 60:00, and 6000 / 60 = 100 simply takes a
    // third digit.
    const std::pair<int, const char*> cases[] = {{0, "00:00"},    {59, "00:59"},   {599, "09:59"}, {600, "10:00"},
                                                 {3599, "59:59"}, {3600, "60:00"}, {6000, "100:00"}};
    for (const auto& [seconds, text] : cases) EXPECT_EQ(helpers().OnGetMinuteWithSecond(seconds), text) << seconds;
}

TEST_F(CommonFunctionTest, CutTextCountsUtf16UnitsAndNeverSplitsAPair) {
    struct Case {
        const char* text;
        int limit;
        const char* expected;
    };
    // The suffix doesn't count towards the limit: "abcdef" cut at 4 keeps four letters and then
    // adds the dots. In the sheep rows, "ab" takes units 1 and 2 and the pair takes 3 and 4, so a
    // limit of 3 falls inside the pair and drops it whole. The literals are split before "cd"
    // because c and d are hex digits and would otherwise be read as part of the \x91 escape.
    const Case cases[] = {
        {"abcdef", 4, "abcd..."},
        {"abcd", 4, "abcd"},                       // exactly at the limit: unchanged
        {"关卡选择界面", 4, "关卡选择..."},          // one unit per Chinese character
        {"ab\xF0\x9F\x90\x91" "cd", 3, "ab..."},   // the sheep takes two units: half of it is dropped
        {"ab\xF0\x9F\x90\x91" "cd", 4, "ab\xF0\x9F\x90\x91..."},
    };
    for (const Case& c : cases) EXPECT_EQ(helpers().onCutText(c.text, c.limit, "..."), c.expected) << c.text << " / " << c.limit;
}

}  // namespace
