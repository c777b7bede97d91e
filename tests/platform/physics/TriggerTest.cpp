/*
 * Checks which enter, stay and exit callbacks reach the behaviours on both sides of a trigger
 * overlap. The fixture puts a trigger sphere on the tip of a kinematic bar, its centre five units
 * from that of a static platform; the tests move the bar or switch parts off, run fixed steps, and
 * then compare what the two recorders logged. A table of scripts covers the order of events, and
 * the later tests cover event counts, callbacks that disable colliders, trigger against trigger,
 * and allocation in steady running.
 */
#include "PhysicsTestSupport.h"
#include "platform/tween/Tweens.h"
#include "tests/support/AllocationCounter.h"

#include <functional>

using namespace Engine;
using Testing::Recorder;

namespace {

// A kinematic bar with a trigger at its tip (like the turning bridge) and a static platform,
// each with a recorder: the bar's recorder hears its child's trigger through its rigidbody.
class TriggerTest : public Testing::PhysicsTest {
public:   // the cases' scripts drive the fixture
    using PhysicsTest::RunFor;
    using PhysicsTest::Step;
    // The table test calls this again for each case, so it has to assign every pointer below anew;
    // one left over would refer to the previous case's objects.
    void SetUp() override {
        PhysicsTest::SetUp();
        platform = Make("platform", {10.f, 0.f, 0.f});
        platformCollider = Box(platform, {2.f, 1.f, 2.f});
        platformLog = platform->AddComponent<Recorder>();
        bar = Make("bar", {0.f, 0.f, 0.f});
        Body(bar, /*kinematic=*/true);
        barLog = bar->AddComponent<Recorder>();
        tip = Make("tip", {5.f, 0.f, 0.f}, bar->transform());
        tipCollider = Sphere(tip, 0.25f, /*trigger=*/true);
    }
    void TipOver() { bar->transform()->SetPosition({5.f, 0.f, 0.f}); }   // tip at the platform's centre
    // Back at x 5 the tip reaches to 5.25, well short of the platform's near edge at x 9.
    void TipAway() { bar->transform()->SetPosition({0.f, 0.f, 0.f}); }

    GameObject* platform = nullptr;
    BoxCollider* platformCollider = nullptr;
    Recorder* platformLog = nullptr;
    GameObject* bar = nullptr;
    Recorder* barLog = nullptr;
    GameObject* tip = nullptr;
    SphereCollider* tipCollider = nullptr;
};

using Strings = std::vector<std::string>;

TEST_F(TriggerTest, EnterStayExitAndSilentRemovals) {
    struct Case {
        const char* name;
        std::function<void(TriggerTest&)> script;
        Strings bar;        // what the bar's behaviours heard, repeats folded
        Strings platform;
    };
    // Folding makes the lists independent of how long a script stays over the platform: three
    // steps there log one enter and two stays, which read as "enter", "stay". The two lists mirror
    // each other, since each side hears the other's name.
    const Case cases[] = {
        {"enter, stay, exit",
         [](TriggerTest& t) {
             t.Step(2);
             t.TipOver();
             t.Step(3);
             t.TipAway();
             t.Step(2);
         },
         {"enter platform", "stay platform", "exit platform"}, {"enter tip", "stay tip", "exit tip"}},
        {"disabling the trigger leaves without an exit; enabling it again over the platform enters again",
         [](TriggerTest& t) {
             t.TipOver();
             t.Step(2);
             t.tipCollider->SetEnabled(false);
             t.Step(3);
             t.tipCollider->SetEnabled(true);
             t.Step(2);
         },
         {"enter platform", "stay platform", "enter platform", "stay platform"},
         {"enter tip", "stay tip", "enter tip", "stay tip"}},
        {"switched off and on again between two steps, it enters anew",
         [](TriggerTest& t) {
             t.TipOver();
             t.Step(2);
             // No step runs while the bar is off, so the overlap has to be forgotten by the
             // switching itself. If it were kept, the log would fold to a single enter and stay.
             t.bar->SetActive(false);   // back to a pool and straight out again
             t.bar->SetActive(true);
             t.Step(2);
         },
         {"enter platform", "stay platform", "enter platform", "stay platform"},
         {"enter tip", "stay tip", "enter tip", "stay tip"}},
        {"disabling the other collider is silent too",
         [](TriggerTest& t) {
             t.TipOver();
             t.Step(2);
             t.platformCollider->SetEnabled(false);
             t.Step(3);
         },
         {"enter platform", "stay platform"}, {"enter tip", "stay tip"}},
        {"deactivating the bar leaves without an exit; reactivating it enters again",
         [](TriggerTest& t) {
             t.TipOver();
             t.Step(2);
             t.bar->SetActive(false);
             t.Step(3);
             t.bar->SetActive(true);
             t.Step(2);
         },
         {"enter platform", "stay platform", "enter platform", "stay platform"},
         {"enter tip", "stay tip", "enter tip", "stay tip"}},
        {"destroying the trigger is silent",
         [](TriggerTest& t) {
             t.TipOver();
             t.Step(2);
             Object::Destroy(t.tip);
             t.Step(3);
         },
         {"enter platform", "stay platform"}, {"enter tip", "stay tip"}},
        {"a tween turning the kinematic bar carries its tip across a platform",
         [](TriggerTest& t) {
             t.platform->transform()->SetPosition({0.f, 0.f, -5.f});   // a quarter turn away
             // At 360 degrees in 2.5 s with linear easing, the tip is over the platform's centre
             // after 0.625 s. The run ends after 1 s at 144 degrees, past the far edge but long
             // before a second pass, so exactly one enter and one exit are due.
             Tweens::LocalRotate(t.bar->transform(), {0.f, 360.f, 0.f}, 2.5f, RotateMode::LocalAxisAdd)->SetEase(Ease::Linear);
             t.RunFor(1.f);
         },
         {"enter platform", "stay platform", "exit platform"}, {"enter tip", "stay tip", "exit tip"}},
        {"a pair without a rigidbody reports nothing",
         [](TriggerTest& t) {
             // Without the body neither side has a rigidbody, so the same overlap that reports in
             // the other scripts must stay silent.
             Object::DestroyImmediate(t.bar->GetComponent<Rigidbody>());
             t.TipOver();
             t.Step(3);
         },
         {}, {}},
    };
    for (const Case& c : cases) {
        // Each script gets a fresh scene. GoogleTest has already run SetUp before this body and
        // runs TearDown again after it, so both must bear being called repeatedly.
        SetUp();
        c.script(*this);
        EXPECT_EQ(barLog->Folded(), c.bar) << c.name;
        EXPECT_EQ(platformLog->Folded(), c.platform) << c.name;
        TearDown();
    }
}

TEST_F(TriggerTest, StayArrivesOncePerFixedStep) {
    TipOver();
    // The events are read unfolded here, so that a skipped or doubled stay changes the count.
    Step(5);
    EXPECT_EQ(barLog->events.size(), 5u);   // one enter, four stays
    EXPECT_EQ(barLog->events.front(), "enter platform");
}

TEST_F(TriggerTest, CallbacksMayDisableWhatTheyTouch) {
    // Each side switches the other's collider off when it enters. Whichever side is told first
    // wins: the other side's callbacks about it are dropped that very step, and no exit follows.
    struct Closer : Behaviour {
        void OnTriggerEnter(Collider* other) override { other->SetEnabled(false); }
    };
    platform->AddComponent<Closer>();
    bar->AddComponent<Closer>();
    TipOver();
    Step(3);
    // Just one of the two logs may hold an event, and which one depends on the order the sides are
    // told in, so the test takes whichever is filled.
    const Strings heard = barLog->events.empty() ? platformLog->events : barLog->events;
    EXPECT_EQ(barLog->events.size() + platformLog->events.size(), 1u);
    EXPECT_TRUE(heard == Strings{"enter tip"} || heard == Strings{"enter platform"});
    // The side that was told has switched off the other's collider and kept its own, so exactly
    // one of the two is still enabled.
    EXPECT_NE(tipCollider->enabled(), platformCollider->enabled());
}

TEST_F(TriggerTest, TriggerInsideAStaticTriggerZoneReports) {
    // Trigger against trigger counts as long as one side has a body; a capsule zone for variety.
    auto* zone = Make("zone", {10.f, 0.f, 0.f});
    auto* capsule = zone->AddComponent<CapsuleCollider>();
    capsule->SetIsTrigger(true);
    capsule->SetRadius(0.5f);
    capsule->SetHeight(3.f);
    // The platform sits at the same place as the zone and would be reported as well.
    platformCollider->SetEnabled(false);
    TipOver();
    Step(2);
    EXPECT_EQ(barLog->Folded(), (Strings{"enter zone", "stay zone"}));
}

TEST_F(TriggerTest, SteadyStepsAllocateNothing) {
    // The bar turns without end, its tip crossing two platforms each turn.
    struct Counter : Behaviour {
        int enters = 0, exits = 0;
        void OnTriggerEnter(Collider*) override { ++enters; }
        void OnTriggerExit(Collider*) override { ++exits; }
    };
    // The recorders keep a growing list of strings, which would allocate during the measured run;
    // the counter only adds to integers.
    Object::DestroyImmediate(barLog);
    Object::DestroyImmediate(platformLog);
    auto* counter = bar->AddComponent<Counter>();
    platform->transform()->SetPosition({0.f, 0.f, -5.f});
    Box(Make("second", {0.f, 0.f, 5.f}), {2.f, 1.f, 2.f});
    Tweens::LocalRotate(bar->transform(), {0.f, 360.f, 0.f}, 1.f, RotateMode::LocalAxisAdd)->SetEase(Ease::Linear)->SetLoops(-1);
    // Three turns of warm-up come before the allocation counter is made, so whatever is allocated
    // while starting up stays out of the count.
    RunFor(3.f);
    const int enters = counter->enters;
    Testing::AllocationCounter allocations;
    RunFor(3.f);
    EXPECT_EQ(allocations.count(), 0u);
    // Three more turns of 1 s each, with two platforms per turn, give six enters.
    EXPECT_EQ(counter->enters - enters, 6);
    // A run that ends with the tip over a platform has one enter whose exit is still to come.
    EXPECT_NEAR(counter->exits, counter->enters, 1);
}

}  // namespace
