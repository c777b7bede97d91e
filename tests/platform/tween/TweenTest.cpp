/*
 * Runs tweens through simulated frames of 1/60 s and compares what they write with values worked
 * out by hand. A test starts a tween through Tweens, configures it through the returned handle,
 * then moves time on with Step or RunFor. Handles are checked as closely as values: once a tween
 * has ended, its handle must report inactive and do nothing. Callbacks capture test locals by
 * reference, so those locals must outlive the tween's last update. The checks that activeCount()
 * is zero rely on no other tween still running.
 */
#include "platform/core/Behaviour.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/math/Mathf.h"
#include "platform/tween/Tweens.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/EngineTest.h"

#include <cmath>
#include <stdexcept>
#include <vector>

using namespace Engine;

namespace {

class TweenTest : public Testing::EngineTest {
protected:
    Transform* MakeTransform(const char* name = "target") { return GameObject::Create(name)->transform(); }
    // Expected curve, written out here so that the test does not compare the library with itself.
    // Being static, it can be stored as a plain function pointer and called without a fixture
    // object.
    static float OutQuad(float t) { return 1.f - (1.f - t) * (1.f - t); }
};

// --- Timing ---------------------------------------------------------------------------------------

TEST_F(TweenTest, MovesAlongItsEaseAtExactFrameTimesAndRemovesItself) {
    // The curves are plain function pointers, so the lambdas in the table can't capture anything.
    struct Case { Ease ease; float (*curve)(float); };
    const Case cases[] = {
        {Ease::Linear, [](float t) { return t; }},
        {Ease::OutQuad, &OutQuad},
        {Ease::InOutSine, [](float t) { return -(std::cos(Mathf::PI * t) - 1.f) / 2.f; }},
        {Ease::InCubic, [](float t) { return t * t * t; }},
    };
    for (const Case& c : cases) {
        Transform* t = MakeTransform();
        Tween tween = Tweens::LocalMoveY(t, 10.f, 0.5f)->SetEase(c.ease);
        EXPECT_EQ(t->localPosition().y, 0.f) << "a new tween writes nothing before its first update";
        for (int frame = 1; frame <= 30; ++frame) {
            Step();
            // At 1/60 s a frame, 0.5 s is exactly 30 frames, so frame 15 of the linear case
            // expects 10 * 15/30 = 5.
            ASSERT_NEAR(t->localPosition().y, 10.f * c.curve(frame / 30.f), 1e-3f) << Eases::Name(c.ease) << " frame " << frame;
            // The tween must end in the same update that reaches the end value: active through
            // frame 29, gone at frame 30.
            EXPECT_EQ(tween.IsActive(), frame < 30);
        }
        // Compared exactly, unlike the frames on the way: the last update has to land on 10
        // itself, without rounding left over from the curve.
        EXPECT_EQ(t->localPosition().y, 10.f);
    }
    EXPECT_EQ(Tweens::activeCount(), 0);
}

TEST_F(TweenTest, UnnamedEaseIsOutQuad) {
    Transform* t = MakeTransform();
    Tweens::Move(t, {4.f, 0.f, 0.f}, 1.f);
    RunFor(0.5f);
    // OutQuad at half time is 1 - 0.5 * 0.5 = 0.75, where a linear tween would stand at 0.5.
    EXPECT_NEAR(t->position().x, 4.f * 0.75f, 1e-4f);
}

// Starts a tween from inside a frame's Update, which the test body can't do because it runs
// between frames. The test of the empty handle and the frame number together allow a single start.
struct Starter : Behaviour {
    Transform* target = nullptr;
    Tween tween;
    void Update() override {
        if (!tween && Time::frameCount() == 3) tween = Tweens::LocalMoveX(target, 1.f, 0.5f)->SetEase(Ease::Linear);
    }
};

TEST_F(TweenTest, TweenStartedInAFrameFirstMovesInTheNext) {
    Transform* t = MakeTransform();
    auto* s = GameObject::Create("starter")->AddComponent<Starter>();
    s->target = t;
    Step(3);   // started in frame 3's Update
    ASSERT_TRUE(s->tween.IsActive());
    EXPECT_EQ(t->localPosition().x, 0.f);
    // 15 of 30 frames give 0.5. After 14 more the tween stands at frame 29 and is still active,
    // and the next step ends it. Had the starting frame counted, it would have ended one step
    // earlier.
    Step(15);
    EXPECT_NEAR(t->localPosition().x, 0.5f, 1e-4f);
    Step(14);
    EXPECT_TRUE(s->tween.IsActive());
    Step();
    EXPECT_EQ(t->localPosition().x, 1.f);
    EXPECT_FALSE(s->tween.IsActive());
}

TEST_F(TweenTest, ChainedFromOnCompleteLosesNoTime) {
    // A delayed count-up followed by two more, each started when the one before completes.
    std::vector<int> values(3, -1);
    // Each link is created inside the completion of the one before, so the whole chain should take
    // 1 + 3 * 0.5 = 2.5 s. A frame lost at each handover would push the last completion past that
    // mark.
    Tweens::Value(0, 7, 0.5f, [&](int v) { values[0] = v; })->SetDelay(1.f)->OnComplete([&] {
        Tweens::Value(0, 12, 0.5f, [&](int v) { values[1] = v; })->OnComplete([&] {
            Tweens::Value(0, 3, 0.5f, [&](int v) { values[2] = v; });
        });
    });
    RunFor(1.f);
    // Both -1 and 0 pass: the setter may stay uncalled up to the end of the delay, or may already
    // have written the start value.
    EXPECT_LE(values[0], 0);
    RunFor(0.5f);
    EXPECT_EQ(values[0], 7);
    RunFor(0.5f);
    EXPECT_EQ(values[1], 12);
    // Stops one frame short of 2.5 s, so that the last tween is seen running first and then
    // finishing in the very next step.
    RunFor(0.5f - 1.f / 60.f);
    EXPECT_EQ(Tweens::activeCount(), 1);
    Step();
    EXPECT_EQ(values[2], 3);   // 2.5 s after the start
    EXPECT_EQ(Tweens::activeCount(), 0);
}

TEST_F(TweenTest, DelayWaitsAndTheStartValueIsTakenWhenItEnds) {
    Transform* t = MakeTransform();
    Tweens::LocalMoveX(t, 10.f, 0.5f)->SetDelay(0.5f)->SetEase(Ease::Linear);
    RunFor(0.25f);
    EXPECT_EQ(t->localPosition().x, 0.f);
    t->SetLocalPosition({6.f, 0.f, 0.f});   // moved during the delay: the tween starts from here
    RunFor(0.25f);
    EXPECT_NEAR(t->localPosition().x, 6.f, 1e-4f);
    // Half of the 0.5 s is over, so x is 6 + (10 - 6) * 0.5 = 8. A start value captured at
    // creation would give 5 instead.
    RunFor(0.25f);
    EXPECT_NEAR(t->localPosition().x, 8.f, 1e-4f);
}

TEST_F(TweenTest, UnscaledTweenIgnoresTimeScale) {
    Transform* t = MakeTransform();
    Time::SetTimeScale(0.2f);
    Tween scaled = Tweens::LocalMoveX(t, 10.f, 1.f)->SetEase(Ease::Linear);
    Tween unscaled = Tweens::LocalMoveZ(t, 10.f, 1.f)->SetEase(Ease::Linear)->SetIgnoreTimeScale();
    // RunFor counts real time. At scale 0.2, 0.5 s is 0.1 s of scaled time, so x reaches 1 while
    // the unscaled z reaches 5.
    RunFor(0.5f);
    EXPECT_NEAR(t->localPosition().x, 1.f, 1e-3f);
    EXPECT_NEAR(t->localPosition().z, 5.f, 1e-3f);
    RunFor(0.5f);
    EXPECT_NEAR(t->localPosition().x, 2.f, 1e-3f);
    EXPECT_EQ(t->localPosition().z, 10.f);
    EXPECT_TRUE(scaled.IsActive());
    EXPECT_FALSE(unscaled.IsActive());
}

TEST_F(TweenTest, SlowMotionTweenOfTheTimeScaleReturnsToNormalInRealTime) {
    Time::SetTimeScale(0.2f);
    // This tween drives the very scale that would slow it down, so it has to ignore it. Halfway,
    // the scale is 0.2 + 0.8 * 0.5 = 0.6.
    Tweens::To([] { return Time::timeScale(); }, [](float v) { Time::SetTimeScale(v); }, 1.f, 1.5f)
        ->SetEase(Ease::Linear)->SetIgnoreTimeScale();
    RunFor(0.75f);
    EXPECT_NEAR(Time::timeScale(), 0.6f, 1e-3f);
    RunFor(0.75f);
    EXPECT_EQ(Time::timeScale(), 1.f);
}

// --- Loops ----------------------------------------------------------------------------------------

TEST_F(TweenTest, LoopsRestartYoyoAndIncrement) {
    // With a loop of 1 s, the whole part of `at` is the number of finished loops and the fraction
    // is the progress in the current one. At 1.25, Restart gives 2.5, Yoyo 10 - 2.5 = 7.5 and
    // Incremental 10 + 2.5 = 12.5. At 5.25, five loops are done, so an endless yoyo is on its way
    // back. For OutQuad, mirroring means evaluating the curve at 0.75, which gives 9.375; easing
    // the return afresh would give 5.625.
    struct Case { int loops; LoopType type; Ease ease; float at; float expected; bool activeAfter; };
    const Case cases[] = {
        {2, LoopType::Restart, Ease::Linear, 1.25f, 2.5f, true},
        {2, LoopType::Restart, Ease::Linear, 2.f, 10.f, false},
        {2, LoopType::Yoyo, Ease::Linear, 1.25f, 7.5f, true},
        {2, LoopType::Yoyo, Ease::Linear, 2.f, 0.f, false},
        {3, LoopType::Yoyo, Ease::Linear, 3.f, 10.f, false},
        {2, LoopType::Yoyo, Ease::OutQuad, 1.25f, 10.f * OutQuad(0.75f), true},   // the way back mirrors the ease
        {2, LoopType::Incremental, Ease::Linear, 1.25f, 12.5f, true},
        {2, LoopType::Incremental, Ease::Linear, 2.f, 20.f, false},
        {-1, LoopType::Restart, Ease::Linear, 5.25f, 2.5f, true},
        {-1, LoopType::Yoyo, Ease::Linear, 5.25f, 7.5f, true},
    };
    for (const Case& c : cases) {
        Transform* t = MakeTransform();
        Tween tween = Tweens::LocalMoveY(t, 10.f, 1.f)->SetEase(c.ease)->SetLoops(c.loops, c.type);
        RunFor(c.at);
        EXPECT_NEAR(t->localPosition().y, c.expected, 1e-3f) << c.loops << " loops, type " << static_cast<int>(c.type) << " at " << c.at;
        EXPECT_EQ(tween.IsActive(), c.activeAfter) << c.loops << " loops at " << c.at;
        // The endless and unfinished cases would otherwise run on into the next case. For those
        // that have finished, this does nothing.
        tween.Kill();
    }
}

TEST_F(TweenTest, FlashingColourWithTwoYoyoLoopsEndsOnItsStart) {
    Vector4 colour(0.41f, 0.9f, 0.98f, 1.f);
    // The getter supplies 0.41 as the start and the duration covers one loop, so the peak comes at
    // 0.3 s and the return at 0.6 s.
    Tweens::To([&] { return colour.x; }, [&](float v) { colour.x = v; }, 1.f, 0.3f)->SetLoops(2, LoopType::Yoyo);
    RunFor(0.3f);
    EXPECT_NEAR(colour.x, 1.f, 1e-5f);
    RunFor(0.3f);
    EXPECT_NEAR(colour.x, 0.41f, 1e-5f);
}

// --- Settings ---------------------------------------------------------------------------------------

TEST_F(TweenTest, RelativeEndIsAddedToTheStart) {
    Transform* t = MakeTransform();
    t->SetLocalPosition({0.f, 2.f, 0.f});
    // Read as an absolute target, 50 would be the end value; relative to the start of 2 it becomes
    // 52.
    Tweens::LocalMoveY(t, 50.f, 0.5f)->SetRelative();
    RunFor(0.5f);
    EXPECT_EQ(t->localPosition().y, 52.f);
}

TEST_F(TweenTest, SnappingWritesWholeUnits) {
    Transform* t = MakeTransform();
    Tweens::LocalMove(t, {10.f, -10.f, 3.f}, 1.f, /*snapping=*/true)->SetEase(Ease::Linear);
    // Every frame is checked, not just the end, because most unrounded positions are fractions: at
    // frame 16, x would be 2.667.
    for (int i = 0; i < 60; ++i) {
        Step();
        const Vector3 p = t->localPosition();
        ASSERT_EQ(p, glm::round(p));
    }
    EXPECT_EQ(t->localPosition(), Vector3(10.f, -10.f, 3.f));
}

TEST_F(TweenTest, PausedTweenHoldsAndResumes) {
    Transform* t = MakeTransform();
    Tween tween = Tweens::LocalMoveX(t, 10.f, 1.f)->SetEase(Ease::Linear);
    RunFor(0.25f);
    tween.Pause();
    // The pause lasts as long as the whole tween, so any time that leaked through would show.
    // Afterwards the remaining 0.75 s must be enough to finish.
    RunFor(1.f);
    EXPECT_NEAR(t->localPosition().x, 2.5f, 1e-3f);
    EXPECT_FALSE(tween.IsPlaying());
    tween.Play();
    RunFor(0.75f);
    EXPECT_EQ(t->localPosition().x, 10.f);
}

TEST_F(TweenTest, WithoutAutoKillATweenHoldsAtItsEndUntilKilled) {
    Transform* t = MakeTransform();
    int completions = 0;
    Tween tween = Tweens::LocalMoveX(t, 10.f, 0.5f)->SetAutoKill(false)->OnComplete([&] { ++completions; });
    // Runs for twice the duration, so that a tween which is kept at its end but fires OnComplete
    // again in later frames would be caught.
    RunFor(1.f);
    EXPECT_TRUE(tween.IsActive());
    EXPECT_TRUE(tween.IsComplete());
    EXPECT_EQ(completions, 1);
    tween.Restart();
    // No frame has passed since Restart, so Restart itself must write the start value back.
    EXPECT_EQ(t->localPosition().x, 0.f);
    RunFor(0.5f);
    EXPECT_EQ(t->localPosition().x, 10.f);
    EXPECT_EQ(completions, 2);
    tween.Kill();
    EXPECT_FALSE(tween.IsActive());
    EXPECT_EQ(Tweens::activeCount(), 0);
}

// --- Ending: kill, complete, stale handles, destroyed targets -----------------------------------------

TEST_F(TweenTest, KillStopsWhereItStandsAndCompleteJumpsToTheEnd) {
    // Kill() leaves the value at the halfway 5 and skips OnComplete. The other two write the end
    // value and call OnComplete once.
    struct Case { const char* what; void (*end)(const Tween&); float expected; int completions; };
    const Case cases[] = {
        {"Kill()", [](const Tween& t) { t.Kill(); }, 5.f, 0},
        {"Kill(true)", [](const Tween& t) { t.Kill(true); }, 10.f, 1},
        {"Complete()", [](const Tween& t) { t.Complete(); }, 10.f, 1},
    };
    for (const Case& c : cases) {
        Transform* t = MakeTransform();
        int completions = 0;
        Tween tween = Tweens::LocalMoveX(t, 10.f, 1.f)->SetEase(Ease::Linear)->OnComplete([&] { ++completions; });
        RunFor(0.5f);
        c.end(tween);
        EXPECT_FALSE(tween.IsActive()) << c.what;
        // Long enough for the tween to have finished by itself, so one that kept running would
        // show up as a changed position or another completion.
        RunFor(1.f);
        EXPECT_NEAR(t->localPosition().x, c.expected, 1e-3f) << c.what;
        EXPECT_EQ(completions, c.completions) << c.what;
        c.end(tween);   // a second time: the tween has ended, nothing happens
        EXPECT_EQ(completions, c.completions) << c.what;
    }
}

TEST_F(TweenTest, CompletingAnEndlessTweenEndsItsCurrentLoop) {
    Transform* t = MakeTransform();
    Tween tween = Tweens::LocalMoveX(t, 10.f, 1.f)->SetLoops(-1, LoopType::Yoyo);
    RunFor(1.5f);   // on its way back
    // An endless tween has no final end, so the current loop supplies it. The second yoyo loop
    // runs from 10 back to 0, hence 0.
    tween.Complete();
    EXPECT_EQ(t->localPosition().x, 0.f);
    EXPECT_FALSE(tween.IsActive());
}

TEST_F(TweenTest, StaleHandleNeverReachesTheTweenThatReusedItsSlot) {
    Transform* t = MakeTransform();
    Tween first = Tweens::LocalMoveX(t, 1.f, 0.1f);
    RunFor(0.2f);
    ASSERT_FALSE(first.IsActive());
    // Started after the first tween has ended, so it can take over the slot that the old handle
    // still refers to.
    Tween second = Tweens::LocalMoveY(t, 10.f, 1.f)->SetEase(Ease::Linear);
    first.Kill();
    first.Complete();
    // The setting most easily missed if it got through: the second tween would look normal at
    // first but still be running after its 1 s, which the last check on it would reveal.
    first.SetLoops(5);
    first.Pause();
    EXPECT_TRUE(second.IsActive());
    EXPECT_TRUE(second.IsPlaying());
    RunFor(1.f);
    EXPECT_EQ(t->localPosition().y, 10.f);
    EXPECT_FALSE(second.IsActive());   // one loop: the stale SetLoops did not reach it
    Tween empty;
    empty->SetEase(Ease::Linear)->Kill();   // an empty handle is a no-op too
    EXPECT_FALSE(empty);
}

TEST_F(TweenTest, TweenOfADestroyedTargetStopsWithoutTouchingIt) {
    GameObject* go = GameObject::Create("doomed");
    int completions = 0, updates = 0;
    Tween tween = Tweens::LocalMoveX(go->transform(), 10.f, 1.f)->OnComplete([&] { ++completions; });
    RunFor(0.5f);
    Object::DestroyImmediate(go);
    Step();
    EXPECT_FALSE(tween.IsActive());
    // Completing after the target's destruction must not write the position or call OnComplete.
    tween.Complete();
    EXPECT_EQ(completions, 0);

    // A value tween linked to an object stops with it, its setter no longer called.
    GameObject* owner = GameObject::Create("owner");
    // A value tween has only its setter, so SetTarget is what ties its life to the object.
    Tween value = Tweens::Value(0.f, 1.f, 1.f, [&](float) { ++updates; })->SetTarget(owner);
    RunFor(0.25f);
    const int before = updates;
    Object::Destroy(owner);   // at the end of this frame
    Step(5);
    // Destroy waits until the end of the frame, so the setter may run once more in that frame, but
    // not in the following ones.
    EXPECT_LE(updates, before + 1);
    EXPECT_FALSE(value.IsActive());
    EXPECT_EQ(Tweens::activeCount(), 0);
}

TEST_F(TweenTest, KillByTargetReachesOnlyThatTargetsTweens) {
    Transform* a = MakeTransform("a");
    Transform* b = MakeTransform("b");
    int completions = 0;
    Tweens::LocalMoveX(a, 1.f, 1.f)->OnComplete([&] { ++completions; });
    Tweens::Scale(a, 2.f, 1.f)->OnComplete([&] { ++completions; });
    Tween other = Tweens::LocalMoveX(b, 1.f, 1.f);
    EXPECT_TRUE(Tweens::IsTweening(a));
    // The result is the number of tweens ended. With complete set, each one jumps to its end and
    // fires OnComplete first, which is why the scale is already 2 without a step.
    EXPECT_EQ(Tweens::Kill(a, /*complete=*/true), 2);
    EXPECT_EQ(completions, 2);
    EXPECT_EQ(a->localScale(), Vector3(2.f));
    EXPECT_FALSE(Tweens::IsTweening(a));
    EXPECT_TRUE(other.IsActive());
    // Both tweens were removed by the first call, so there is nothing left to count.
    EXPECT_EQ(Tweens::Kill(a), 0);
}

// --- Callbacks -----------------------------------------------------------------------------------------

TEST_F(TweenTest, CallbacksMayKillTheirOwnTweenOrStartOthersOnTheSameSlot) {
    Transform* t = MakeTransform();
    Tween self;
    int updates = 0;
    // The callback captures the handle by reference, before the assignment to `self` is done. That
    // works because no update runs until the first step, when the handle is already set.
    self = Tweens::LocalMoveX(t, 10.f, 1.f)->OnUpdate([&] {
        // Kills the tween in the middle of its own update. The count must stay at 3, although 0.5
        // s has 30 frames.
        if (++updates == 3) self.Kill();
    });
    RunFor(0.5f);
    EXPECT_EQ(updates, 3);
    EXPECT_FALSE(self.IsActive());

    // OnComplete starts the next leg; the finished tween's slot serves it at once.
    Tween leg = Tweens::LocalMoveY(t, 1.f, 0.1f);
    Tween next;
    // `next` is captured by reference, so the handle made inside the callback can be examined
    // after the frame.
    leg.OnComplete([&] { next = Tweens::LocalMoveY(t, 5.f, 0.1f); });
    RunFor(0.1f);
    // Seen active right after the handover: clearing away the finished leg must not take the new
    // tween with it.
    EXPECT_TRUE(next.IsActive());
    RunFor(0.1f);
    EXPECT_EQ(t->localPosition().y, 5.f);
}

TEST_F(TweenTest, AnExceptionInACallbackIsLoggedAndTheTweenGoesOn) {
    Transform* t = MakeTransform();
    // Throws in each update, so the tween can reach 10 only if the exception is caught outside the
    // callback and the frame goes on.
    Tweens::LocalMoveX(t, 10.f, 0.5f)->OnUpdate([] { throw std::runtime_error("boom"); });
    RunFor(0.5f);
    EXPECT_EQ(t->localPosition().x, 10.f);
    EXPECT_TRUE(Logged("boom", LogType::Exception));
}

TEST_F(TweenTest, AThrowingCallbackStaysBoundWhateverItThrows) {
    Transform* t = MakeTransform();
    int calls = 0;
    Tween tween = Tweens::LocalMoveX(t, 10.f, 0.5f);
    tween->OnUpdate([&] {
        ++calls;
        // An int would slip past a handler for std::exception alone, so this first throw checks
        // the catch-all path. The two later ones take the ordinary path, hence two "again"
        // entries.
        if (calls == 1) throw 42;   // not a std::exception
        throw std::runtime_error("again");
    });
    Step(3);
    EXPECT_EQ(calls, 3) << "the callback is bound again after each throw";
    EXPECT_TRUE(Logged("unknown exception in a tween callback", LogType::Exception));
    EXPECT_EQ(CountLogged("again"), 2);
}

// --- Rotation and shake ------------------------------------------------------------------------------------

TEST_F(TweenTest, RotateModesTakeTheirOwnWay) {
    // At 0.5, Fast goes from 350 to 10 by 20 degrees, giving 360, which is 0. LocalAxisAdd at 0.25
    // gives 30 + 90 = 120, and WorldAxisAdd at 0.5 gives 30 - 45 = -15, which is 345.
    struct Case { RotateMode mode; float startYaw; float endYaw; float at; float expectedYaw; };
    const Case cases[] = {
        {RotateMode::Fast, 350.f, 10.f, 0.5f, 0.f},            // through 0, not through 180
        {RotateMode::Shortest, 350.f, 10.f, 0.5f, 0.f},
        {RotateMode::FastBeyond360, 0.f, 720.f, 0.25f, 180.f},   // two full turns
        {RotateMode::FastBeyond360, 0.f, 720.f, 0.5f, 0.f},
        {RotateMode::LocalAxisAdd, 30.f, 360.f, 0.25f, 120.f},   // a full turn on top of where it stands
        {RotateMode::WorldAxisAdd, 30.f, -90.f, 0.5f, 345.f},
    };
    for (const Case& c : cases) {
        Transform* t = MakeTransform();
        t->SetLocalEulerAngles({0.f, c.startYaw, 0.f});
        Tweens::LocalRotate(t, {0.f, c.endYaw, 0.f}, 1.f, c.mode)->SetEase(Ease::Linear);
        RunFor(c.at);
        // Compares the angles around the circle, so a yaw of 359.99 still matches an expected 0.
        EXPECT_NEAR(Mathf::DeltaAngle(t->localEulerAngles().y, c.expectedYaw), 0.f, 0.05f)
            << "mode " << static_cast<int>(c.mode) << " at " << c.at << ": yaw " << t->localEulerAngles().y;
    }
}

TEST_F(TweenTest, EndlessTurnAboutTheLocalAxisKeepsAConstantSpeed) {
    // The turning bridge: 360 degrees about its own y in 2.5 s, linear, restarting without end.
    Transform* bridge = MakeTransform("bridge");
    bridge->SetLocalEulerAngles({20.f, 0.f, 0.f});   // pitched: its own y is not the world's
    const Vector3 ownUp = bridge->up();
    const Vector3 startForward = bridge->forward();
    Tween turn = Tweens::LocalRotate(bridge, {0.f, 360.f, 0.f}, 2.5f, RotateMode::LocalAxisAdd)->SetEase(Ease::Linear)->SetLoops(-1);
    // The stops fall at 0.5 s, 3 s and 3.75 s in total. The second lies beyond the restart at 2.5
    // s, so a jump or a lost frame there would show.
    for (int frames : {30, 150, 45}) {
        Step(frames);
        // 360 degrees in 2.5 s is 144 a second: 72 degrees at 0.5 s, and 432 at 3 s, which is 72
        // again. It uses the clock's total, so the tween has to start at time zero.
        const float expected = Mathf::NormalizeAngle(144.f * Time::unscaledTime());
        EXPECT_NEAR(glm::length(bridge->up() - ownUp), 0.f, 1e-4f) << "turns about its own axis";
        const float turned = Vectors::Angle(startForward, bridge->forward());
        // The angle between two vectors never exceeds 180 degrees, so a larger expected turn is
        // folded back: 200 would be measured as 160.
        EXPECT_NEAR(turned, expected > 180.f ? 360.f - expected : expected, 0.05f) << "at " << Time::unscaledTime();
    }
    EXPECT_TRUE(turn.IsActive());
}

TEST_F(TweenTest, ShakeStaysWithinStrengthFadesAndReturnsHome) {
    Transform* t = MakeTransform();
    const Vector3 home(1.f, 2.f, 3.f);
    t->SetLocalPosition(home);
    Random::InitState(7);
    Tweens::ShakePosition(t, 1.f, 0.5f, 20, 90.f, false, true)->SetEase(Ease::Linear);
    std::vector<Vector3> path;
    for (int i = 0; i < 60; ++i) {
        Step();
        path.push_back(t->localPosition());
    }
    float early = 0.f, late = 0.f;
    // Takes the largest distance from home in frames 0 to 19 as early and in 45 to 58 as late; the
    // frames between count as zero. The last frame is left out because it must equal home exactly.
    for (int i = 0; i < 59; ++i) {
        const float d = Vectors::Distance(path[static_cast<size_t>(i)], home);
        ASSERT_LE(d, 0.5f + 1e-4f);
        (i < 20 ? early : late) = std::max(i < 20 ? early : late, i < 20 ? d : (i >= 45 ? d : 0.f));
    }
    // Without a lower bound, a shake that never moved would pass every check on distance.
    EXPECT_GT(early, 0.2f);
    EXPECT_LT(late, early * 0.5f);
    EXPECT_EQ(path.back(), home);

    // The same seed shakes the same way.
    t->SetLocalPosition(home);
    // Seeded again before the tween is created, so that any random numbers drawn from creation
    // onwards repeat the first run. The first shake has ended by now and can't disturb this one.
    Random::InitState(7);
    Tweens::ShakePosition(t, 1.f, 0.5f, 20, 90.f, false, true)->SetEase(Ease::Linear);
    for (int i = 0; i < 30; ++i) Step();
    EXPECT_EQ(t->localPosition(), path[29]);
}

// --- Pooling ------------------------------------------------------------------------------------------

TEST_F(TweenTest, StartingAndEndingTweensAllocatesNothingOnceWarm) {
    std::vector<Transform*> targets;
    for (int i = 0; i < 64; ++i) targets.push_back(MakeTransform());
    int completions = 0;
    // Starts 16 tweens a frame on 8 of the 64 targets, so a target comes round again after 8
    // frames. Its tweens last 6 and 3 frames and are over by then, leaving the number alive
    // steady.
    auto churn = [&](int frames) {
        for (int f = 0; f < frames; ++f) {
            for (int i = 0; i < 8; ++i) {
                Transform* t = targets[static_cast<size_t>((f * 8 + i) % 64)];
                Tweens::LocalMoveY(t, static_cast<float>(f), 0.1f)->SetEase(Ease::OutBack)->OnComplete([&completions] { ++completions; });
                Tweens::Value(0.f, 1.f, 0.05f, [t](float v) { t->SetLocalScale(Vector3(1.f + v)); })->SetTarget(t);
            }
            Step();
        }
    };
    // 120 frames make 15 full rounds of the targets, so the measured run carries on in the same
    // order. By then the pool has already held the peak number of tweens.
    churn(120);   // warm the pool
    const int before = completions;
    // Created after the warm-up, so the growth of the pool is not counted.
    Testing::AllocationCounter counter;
    churn(120);
    EXPECT_EQ(counter.count(), 0u);
    // Shows that the measured run did real work: 120 frames start 960 moves with a completion
    // callback, and nearly all end within it.
    EXPECT_GT(completions, before + 500);
}

}  // namespace
