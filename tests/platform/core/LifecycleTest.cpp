// The order of behaviour callbacks, activation of subtrees, and a frame that goes on after a
// callback throws.
#include "tests/platform/core/ProbeTest.h"

#include "platform/core/FrameLoop.h"
#include "platform/core/GameObject.h"
#include "platform/host/HeadlessHost.h"

#include <gmock/gmock.h>

#include <stdexcept>

using namespace Engine;
using Testing::Probe;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

using LifecycleTest = Testing::ProbeTest;

// A Probe writes each call as "label.Call", and TakeTrace hands over the trace and empties it, so
// each expectation sees just the calls since the one before.
TEST_F(LifecycleTest, CallbacksRunInFrameOrderFromCreationToDestruction) {
    GameObject* go = GameObject::Create("a");
    go->AddComponent<Probe>("a");
    EXPECT_THAT(TakeTrace(), ElementsAre("a.Awake", "a.OnEnable"));   // at once, inside AddComponent

    Step();   // t = 1/60: no fixed step is due yet
    EXPECT_THAT(TakeTrace(), ElementsAre("a.Start", "a.Update", "a.LateUpdate"));
    Step();   // t = 2/60: the first 0.02 s fixed step
    EXPECT_THAT(TakeTrace(), ElementsAre("a.FixedUpdate", "a.Update", "a.LateUpdate"));

    // Destroy only queues the object, so its last frame is a full one. At t = 3/60 = 0.05 the
    // fixed step at 0.04 is due and the one at 0.06 is not, hence exactly one FixedUpdate before
    // the teardown calls.
    Object::Destroy(go);
    Step();   // the object lives through this frame and goes at its end
    EXPECT_THAT(TakeTrace(), ElementsAre("a.FixedUpdate", "a.Update", "a.LateUpdate", "a.OnDisable", "a.OnDestroy"));
    Step();
    EXPECT_THAT(TakeTrace(), IsEmpty());
}

TEST_F(LifecycleTest, StartComesBeforeTheFirstFixedUpdateOfABehaviourAddedLater) {
    // Five frames reach t = 0.083, past the fixed step at 0.08, so the next fixed step falls in
    // the behaviour's very first frame.
    Step(5);
    GameObject::Create("a")->AddComponent<Probe>("a");
    // Drops the Awake and OnEnable that AddComponent has already recorded.
    TakeTrace();
    Step();   // t = 6/60 = 0.1: fixed step 0.1 is due, but the behaviour has not started yet
    EXPECT_THAT(TakeTrace(), ElementsAre("a.Start", "a.Update", "a.LateUpdate"));
}

TEST_F(LifecycleTest, BehavioursUpdateInCreationOrderAcrossRemovals) {
    GameObject* first = GameObject::Create("first");
    GameObject* second = GameObject::Create("second");
    // The components are added in a different order from their objects: b goes on the second
    // object before a goes on the first. The expected order b, a shows that the age of the
    // behaviour counts, not that of its GameObject.
    second->AddComponent<Probe>("b");
    first->AddComponent<Probe>("a");
    Probe* c = second->AddComponent<Probe>("c");
    Step();
    Object::DestroyImmediate(c);   // leaves a hole in the loop's list
    // d joins while the hole is still in the list and e joins after it is compacted; neither may
    // disturb the order of b and a.
    first->AddComponent<Probe>("d");
    Step();               // the hole is compacted at the end of this frame
    GameObject::Create("third")->AddComponent<Probe>("e");
    TakeTrace();
    // These are frames 3 and 4, t = 0.05 and 0.067, with the fixed steps 0.04 and 0.06, so both
    // have one fixed pass. Start runs after that pass, which is why e misses FixedUpdate in the
    // first frame and has it in the second.
    Step(2);
    EXPECT_THAT(TakeTrace(), ElementsAre("b.FixedUpdate", "a.FixedUpdate", "d.FixedUpdate",   // e not started yet
                                         "e.Start",                                            //
                                         "b.Update", "a.Update", "d.Update", "e.Update",       //
                                         "b.LateUpdate", "a.LateUpdate", "d.LateUpdate", "e.LateUpdate",
                                         "b.FixedUpdate", "a.FixedUpdate", "d.FixedUpdate", "e.FixedUpdate",
                                         "b.Update", "a.Update", "d.Update", "e.Update",       //
                                         "b.LateUpdate", "a.LateUpdate", "d.LateUpdate", "e.LateUpdate"));
}

// What a behaviour earlier in the update order does to a later one ("victim") during its Update.
struct DuringUpdateCase {
    // Also becomes the test's name suffix through the generator below, so it must be unique and
    // hold only characters that GoogleTest accepts in a name.
    const char* name;
    std::function<void(GameObject* victim)> act;
    std::vector<std::string> frame;        // the victim's calls in the frame of the act, after the act
    std::vector<std::string> nextFrame;    // the victim's calls in the next frame
};

class ChangeDuringUpdateTest : public LifecycleTest, public ::testing::WithParamInterface<DuringUpdateCase> {};

// The actor's probe is added first, so in each pass it runs before the victim's. Whatever it does
// in Update therefore happens while the victim's own Update of that frame is still to come.
TEST_P(ChangeDuringUpdateTest, TakesEffectAsDescribed) {
    const DuringUpdateCase& c = GetParam();
    GameObject* actor = GameObject::Create("actor");
    GameObject* victim = GameObject::Create("victim");
    Probe* a = actor->AddComponent<Probe>("actor");
    victim->AddComponent<Probe>("v");
    // Two frames get Start out of the way, so the cases show only what the act itself causes.
    Step(2);
    bool acted = false;
    a->onUpdate = [&] {
        // Later frames call this lambda again. Without the flag the act would repeat, and in the
        // destroying cases it would use a victim that no longer exists.
        if (acted) return;
        acted = true;
        // Throws away what this frame recorded before the act, including the victim's FixedUpdate,
        // so that c.frame lists only what follows.
        TakeTrace();
        c.act(victim);
    };
    Step();
    std::vector<std::string> frame;
    // rfind with position 0 can match only at the start of the line, so this keeps "v.Update" and
    // drops "actor.Update".
    for (auto& line : TakeTrace())
        if (line.rfind("v.", 0) == 0) frame.push_back(line);
    EXPECT_EQ(frame, c.frame);
    Step();
    std::vector<std::string> next;
    for (auto& line : TakeTrace())
        if (line.rfind("v.", 0) == 0) next.push_back(line);
    EXPECT_EQ(next, c.nextFrame);
}

// The cases differ in when the victim drops out. Deactivating, disabling and immediate destruction
// take away its Update in the same frame, while a queued Destroy lets it finish the frame first. A
// victim switched off and on again still gets its Update, without a second Start. The next frame
// is t = 4/60 with the fixed step 0.06 due, so a survivor shows FixedUpdate there.
INSTANTIATE_TEST_SUITE_P(
    Lifecycle, ChangeDuringUpdateTest,
    ::testing::Values(
        DuringUpdateCase{"Deactivated", [](GameObject* v) { v->SetActive(false); }, {"v.OnDisable"}, {}},
        DuringUpdateCase{"DeactivatedAndReactivated",
                         [](GameObject* v) { v->SetActive(false); v->SetActive(true); },
                         {"v.OnDisable", "v.OnEnable", "v.Update", "v.LateUpdate"},
                         {"v.FixedUpdate", "v.Update", "v.LateUpdate"}},
        DuringUpdateCase{"Destroyed", [](GameObject* v) { Object::Destroy(v); },
                         {"v.Update", "v.LateUpdate", "v.OnDisable", "v.OnDestroy"}, {}},
        DuringUpdateCase{"DestroyedImmediately", [](GameObject* v) { Object::DestroyImmediate(v); },
                         {"v.OnDisable", "v.OnDestroy"}, {}},
        DuringUpdateCase{"ComponentDisabled", [](GameObject* v) { v->GetComponent<Probe>()->SetEnabled(false); },
                         {"v.OnDisable"}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LifecycleTest, ObjectActivatedDuringUpdateStartsNextFrame) {
    GameObject* actor = GameObject::Create("actor");
    Probe* a = actor->AddComponent<Probe>("actor");
    GameObject* late = GameObject::Create("late");
    // Must come before AddComponent: on an active object the probe would wake at once, inside that
    // call.
    late->SetActive(false);
    late->AddComponent<Probe>("v");
    // Runs in both frames below. The second SetActive(true) finds the object active already and
    // causes no further callbacks, as the second expectation shows.
    a->onUpdate = [&] { late->SetActive(true); };
    TakeTrace();
    Step();
    // Awake and OnEnable run inside SetActive, in the middle of the actor's Update. The start pass
    // of this frame is already over, and a behaviour that has not started gets neither Update nor
    // LateUpdate.
    EXPECT_THAT(TakeTrace(), ElementsAre("actor.Start", "actor.Update", "v.Awake", "v.OnEnable", "actor.LateUpdate"));
    Step();
    EXPECT_THAT(TakeTrace(), ElementsAre("actor.FixedUpdate", "v.Start", "actor.Update", "v.Update", "actor.LateUpdate",
                                         "v.LateUpdate"));
}

TEST_F(LifecycleTest, BehaviourThatDestroysItselfInUpdateLeavesTheRestOfTheFrameIntact) {
    GameObject* go = GameObject::Create("self");
    Probe* self = go->AddComponent<Probe>("self");
    GameObject::Create("other")->AddComponent<Probe>("other");
    // The running lambda is stored in the very Probe it destroys, so it holds the pointer by value
    // and touches nothing of its own after the call.
    self->onUpdate = [go] { Object::DestroyImmediate(go); };
    TakeTrace();
    Step();
    // The destroyed behaviour gets no LateUpdate, and the one after it in the list is neither
    // skipped nor called twice.
    EXPECT_THAT(TakeTrace(), ElementsAre("self.Start", "other.Start", "self.Update", "self.OnDisable", "self.OnDestroy",
                                         "other.Update", "other.LateUpdate"));
}

TEST_F(LifecycleTest, BehaviourAddedDuringUpdateStartsAndUpdatesNextFrame) {
    GameObject* go = GameObject::Create("host");
    Probe* a = go->AddComponent<Probe>("a");
    // The flag lives in the lambda's own state, which std::function keeps from call to call;
    // mutable is needed to change it. The loop's list grows here while its update pass is under
    // way.
    a->onUpdate = [go, added = false]() mutable {
        if (!added) go->AddComponent<Probe>("new");
        added = true;
    };
    TakeTrace();
    Step();
    // The new behaviour wakes inside AddComponent but is not visited by the passes of this frame.
    // In the next one it starts after the fixed pass, so only a has a FixedUpdate there.
    EXPECT_THAT(TakeTrace(), ElementsAre("a.Start", "a.Update", "new.Awake", "new.OnEnable", "a.LateUpdate"));
    Step();
    EXPECT_THAT(TakeTrace(), ElementsAre("a.FixedUpdate", "new.Start", "a.Update", "new.Update", "a.LateUpdate",
                                         "new.LateUpdate"));
}

TEST_F(LifecycleTest, DeactivatingAParentDisablesItsSubtreeAndReactivationRespectsActiveSelf) {
    GameObject* parent = GameObject::Create("p");
    GameObject* child = GameObject::Create("c");
    GameObject* grandchild = GameObject::Create("g");
    // Builds the chain p > c > g, so that a change at the top has to travel through two levels.
    child->transform()->SetParent(parent->transform());
    grandchild->transform()->SetParent(child->transform());
    parent->AddComponent<Probe>("p");
    child->AddComponent<Probe>("c");
    grandchild->AddComponent<Probe>("g");
    Step();
    TakeTrace();

    parent->SetActive(false);
    // The walk goes from the parent down, and all of it happens inside SetActive, before any frame
    // runs.
    EXPECT_THAT(TakeTrace(), ElementsAre("p.OnDisable", "c.OnDisable", "g.OnDisable"));
    // activeSelf is the object's own switch and stays as it was; activeInHierarchy also needs
    // every ancestor to be active.
    EXPECT_TRUE(child->activeSelf());
    EXPECT_FALSE(child->activeInHierarchy());
    Step();
    EXPECT_THAT(TakeTrace(), IsEmpty());

    child->SetActive(false);   // under an inactive parent: no callbacks
    EXPECT_THAT(TakeTrace(), IsEmpty());
    // The walk down stops at the child, whose own switch is now off. The grandchild therefore
    // stays inactive although its own switch was never touched.
    parent->SetActive(true);
    EXPECT_THAT(TakeTrace(), ElementsAre("p.OnEnable"));
    EXPECT_FALSE(grandchild->activeInHierarchy());
    child->SetActive(true);
    EXPECT_THAT(TakeTrace(), ElementsAre("c.OnEnable", "g.OnEnable"));
}

TEST_F(LifecycleTest, ReparentingUnderAnInactiveObjectDisables) {
    GameObject* inactive = GameObject::Create("inactive");
    inactive->SetActive(false);
    GameObject* go = GameObject::Create("go");
    go->AddComponent<Probe>("go");
    TakeTrace();
    // Changing the parent can change activeInHierarchy just as SetActive does, so the callbacks
    // fire inside SetParent. With a null parent the object is a root again and only its own switch
    // counts.
    go->transform()->SetParent(inactive->transform());
    EXPECT_THAT(TakeTrace(), ElementsAre("go.OnDisable"));
    go->transform()->SetParent(nullptr);
    EXPECT_THAT(TakeTrace(), ElementsAre("go.OnEnable"));
}

TEST_F(LifecycleTest, ComponentsOfAnInactiveObjectWakeWhenItIsActivated) {
    GameObject* go = GameObject::Create("sleeper");
    go->SetActive(false);
    go->AddComponent<Probe>("a");
    Probe* disabled = go->AddComponent<Probe>("b");
    // The behaviour has not woken yet, so switching it off records no OnDisable; it only decides
    // whether OnEnable follows Awake later.
    disabled->SetEnabled(false);
    Step();
    EXPECT_THAT(TakeTrace(), IsEmpty());

    go->SetActive(true);   // Awake for every component, OnEnable only for the enabled one
    EXPECT_THAT(TakeTrace(), ElementsAre("a.Awake", "a.OnEnable", "b.Awake"));
    Step();
    // A fixed step is due in this frame too (t = 2/60), but a starts only after the fixed pass and
    // so has no FixedUpdate here.
    EXPECT_THAT(TakeTrace(), ElementsAre("a.Start", "a.Update", "a.LateUpdate"));

    // b woke together with its object, so only OnEnable is left to run, at once inside SetEnabled.
    // Its Start waits for the next frame, after the fixed pass that a already takes part in.
    disabled->SetEnabled(true);
    Step();
    EXPECT_THAT(TakeTrace(), ElementsAre("b.OnEnable", "a.FixedUpdate", "b.Start", "a.Update", "b.Update",
                                         "a.LateUpdate", "b.LateUpdate"));
}

TEST_F(LifecycleTest, ReEnablingDoesNotRepeatStartOrAwake) {
    GameObject* go = GameObject::Create("go");
    Probe* p = go->AddComponent<Probe>("a");
    Step();
    // The two switches overlap: the object comes back while the behaviour is still disabled, so it
    // is the last call that makes the behaviour run again.
    p->SetEnabled(false);
    go->SetActive(false);
    go->SetActive(true);
    p->SetEnabled(true);
    TakeTrace();
    Step(2);
    int starts = 0, awakes = 0;
    for (const auto& line : trace) {
        // The comparison yields a bool, which adds 1 for a match and 0 otherwise.
        starts += line == "a.Start";
        awakes += line == "a.Awake";
    }
    EXPECT_EQ(starts, 0);
    EXPECT_EQ(awakes, 0);
}

// OnDisable and OnDestroy are the counterparts of OnEnable and Awake. A behaviour that never woke
// is removed without either.
TEST_F(LifecycleTest, ObjectsNeverActivatedNeverGetOnDestroy) {
    GameObject* go = GameObject::Create("asleep");
    go->SetActive(false);
    go->AddComponent<Probe>("a");
    Object::DestroyImmediate(go);
    EXPECT_THAT(TakeTrace(), IsEmpty());
}

// Throws from the callback named in `which`; everything else records as usual.
class Thrower : public Probe {
public:
    // With standard true the throw is a std::runtime_error, with false a plain int, so that both
    // kinds of handler in the guard get exercised.
    Thrower(std::string label, std::string which, bool standard = true)
        : Probe(std::move(label)), m_Which(std::move(which)), m_Standard(standard) {}
    // Like every override here it records through Probe first and throws after, so the call is in
    // the trace even when it fails.
    void Awake() override { Probe::Awake(); Maybe("Awake"); }
    void OnEnable() override { Probe::OnEnable(); Maybe("OnEnable"); }
    void Start() override { Probe::Start(); Maybe("Start"); }
    void FixedUpdate() override { Probe::FixedUpdate(); Maybe("FixedUpdate"); }
    void Update() override { Probe::Update(); Maybe("Update"); }
    void LateUpdate() override { Probe::LateUpdate(); Maybe("LateUpdate"); }
    void OnDisable() override { Probe::OnDisable(); Maybe("OnDisable"); }
    void OnDestroy() override { Probe::OnDestroy(); Maybe("OnDestroy"); }

private:
    // m_Which is a std::string, so the comparison is by content and not by pointer. For label "t"
    // and call "Update" the message is "t failed in Update".
    void Maybe(const char* call) {
        if (m_Which != call) return;
        if (m_Standard) throw std::runtime_error(label + " failed in " + call);
        // An int has no what(), so only a catch-all can stop it, and the log falls back to a fixed
        // text.
        throw 42;
    }
    std::string m_Which;
    bool m_Standard;
};

class ThrowingCallbackTest : public LifecycleTest, public ::testing::WithParamInterface<std::tuple<const char*, bool>> {};

TEST_P(ThrowingCallbackTest, IsLoggedAsExceptionAndTheFrameGoesOn) {
    const auto [which, standard] = GetParam();
    GameObject* go = GameObject::Create("t");
    go->AddComponent<Thrower>("t", which, standard);
    // Being later in every pass, this probe would be the one to lose calls if an exception cut a
    // pass short.
    go->AddComponent<Probe>("after");   // same object, later in every pass
    // Three frames reach t = 0.05, enough for Start, the fixed steps 0.02 and 0.04, and three
    // Updates. The two calls below add OnDisable and OnDestroy, so each callback that can throw is
    // reached.
    Step(3);
    go->SetActive(false);
    Object::DestroyImmediate(go);

    const std::string message = standard ? std::string("t failed in ") + which : std::string("unknown exception");
    EXPECT_TRUE(Logged(message, LogType::Exception)) << which;
    // The other behaviour saw every one of its calls.
    for (const char* call : {"Awake", "OnEnable", "Start", "FixedUpdate", "Update", "LateUpdate", "OnDisable", "OnDestroy"})
        EXPECT_NE(std::find(trace.begin(), trace.end(), std::string("after.") + call), trace.end()) << call;
    // Exactly one Update per frame: the throw neither ends a frame early nor makes the loop run a
    // pass again.
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "after.Update"), 3);
}

// Eight callbacks times two kinds of exception make 16 tests, named like "UpdateStd" and
// "UpdateNonStd".
INSTANTIATE_TEST_SUITE_P(Lifecycle, ThrowingCallbackTest,
                         ::testing::Combine(::testing::Values("Awake", "OnEnable", "Start", "FixedUpdate", "Update",
                                                              "LateUpdate", "OnDisable", "OnDestroy"),
                                            ::testing::Bool()),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param)) + (std::get<1>(info.param) ? "Std" : "NonStd");
                         });

}  // namespace

namespace {

// However a behaviour class declares its per-frame methods, and however it was added, the loop
// calls what it overrides.
class PrivateUpdate : public Engine::Behaviour {
public:
    int updates = 0;

private:
    // Access is checked against the static type of the call, so the loop can still reach this
    // private override through Behaviour's virtual method.
    void Update() override { ++updates; }
};
class Base : public Engine::Behaviour {
public:
    void Update() override { ++updates; }
    int updates = 0;
};
// Declares nothing itself: the override comes from Base, and detection has to see inherited ones
// too.
class Derived : public Base {};
class LateOnly : public Engine::Behaviour {
public:
    void LateUpdate() override { ++lates; }
    int lates = 0;
};
class Overloaded : public Engine::Behaviour {
public:
    using Behaviour::Update;
    // Makes Update an overload set, so a bare &Overloaded::Update would be ambiguous. Detecting
    // the override must cope with that.
    void Update(int) {}
    void Update() override { ++updates; }
    int updates = 0;
};

TEST(FrameCallsTest, EveryOverrideIsCalledWhateverItsAccessOrTheWayItWasAdded) {
    Engine::HeadlessHost host;
    GameObject* go = GameObject::Create("go");
    auto* priv = go->AddComponent<PrivateUpdate>();
    auto* derived = go->AddComponent<Derived>();
    auto* late = go->AddComponent<LateOnly>();
    auto* overloaded = go->AddComponent<Overloaded>();
    // Here AddComponent is given a Component pointer, so the static type says nothing about Update
    // being overridden. The cast back down is valid because the object was made as a Base.
    auto* erased = static_cast<Base*>(go->AddComponent(std::unique_ptr<Component>(std::make_unique<Base>())));
    host.Step(3);
    EXPECT_EQ(priv->updates, 3);
    EXPECT_EQ(derived->updates, 3);
    EXPECT_EQ(late->lates, 3);
    EXPECT_EQ(overloaded->updates, 3);
    EXPECT_EQ(erased->updates, 3);
    // Checked at compile time and by equality, so a class must report the calls it overrides and
    // no others. Derived reports Update although only Base declares it.
    static_assert(Engine::detail::FrameCallsOf<LateOnly>() == Engine::detail::LateUpdateCall);
    static_assert(Engine::detail::FrameCallsOf<Derived>() == Engine::detail::UpdateCall);
}

}  // namespace
