/*
 * Checks two state machines that share the same state hooks: FSM keeps one current state and asks
 * it before leaving, while ISM enters every state as it is added and updates them in add order.
 * The states used here write their hook calls to a global journal that the fixture clears before
 * each test, and the tests compare it with an expected sequence. Being global, the journal
 * outlives the machines and also catches hooks run by their destructors. Some states change their
 * own machine from inside a hook, which fixes what a pass or transition already under way must do.
 */
#include "framework/core/FSM.h"
#include "framework/core/ISM.h"

#include "tests/support/EngineTest.h"

#include <string>
#include <vector>

using namespace Framework;

namespace {
// Every hook call, as "<state>.<hook>", in call order.
std::vector<std::string> g_Journal;

class Recorder : public State {
public:
    void OnInit() override { Note("init"); }
    void OnEnter() override { Note("enter"); }
    void OnExit() override { Note("exit"); }
    void OnUpdate() override { Note("update"); }
    void OnDestroy() override { Note("destroy"); }
protected:
    // The name has to be set before OnInit runs, since even the first entry, such as "a.init", is
    // built from it.
    void Note(const char* hook) { g_Journal.push_back(name() + "." + hook); }
};

class Refuser : public Recorder {
public:
    // Consent is asked of the current state, not of the target, so a machine whose current state
    // is a Refuser can be moved on only by Init or by removing that state.
    bool OnCondition(const std::string&) override { return false; }
};

// Removes itself from its machine while being updated.
class SelfRemover : public Recorder {
public:
    void OnUpdate() override {
        Recorder::OnUpdate();
        // One class serves both machines: the cast that does not match gives null and its branch
        // is skipped.
        if (auto* fsm = dynamic_cast<FSM*>(stateMachine())) fsm->Remove(name());
        if (auto* ism = dynamic_cast<ISM*>(stateMachine())) ism->Remove(name());
        g_Journal.push_back(name() + ".after-remove");   // members still readable: freed after the hook
    }
};

// Removes state "b" as it exits.
class RemovesBOnExit : public Recorder {
public:
    void OnExit() override {
        Recorder::OnExit();
        // Runs after consent was given but before the target is entered, so a target looked up
        // earlier may be gone by then. The unchecked cast requires that this state is only ever
        // added to an FSM.
        static_cast<FSM*>(stateMachine())->Remove("b");
    }
};

// In an ISM: removes "c" and adds "d" while being updated.
class Reshuffler : public Recorder {
public:
    void OnUpdate() override {
        Recorder::OnUpdate();
        auto* ism = static_cast<ISM*>(stateMachine());
        ism->Remove("c");
        // Runs while the machine is walking its states, so the pass has to cope with its list
        // losing and gaining entries.
        ism->Add<Recorder>("d");
    }
};

class StateMachineTest : public Testing::EngineTest {
protected:
    void SetUp() override { EngineTest::SetUp(); g_Journal.clear(); }
    using Journal = std::vector<std::string>;
};
}  // namespace

TEST_F(StateMachineTest, FsmEnterAsksConsentExitsAndRemembersTheLastState) {
    FSM fsm;
    State* a = fsm.Add<Recorder>("a");
    State* b = fsm.Add<Recorder>("b");
    EXPECT_EQ(g_Journal, (Journal{"a.init", "b.init"}));   // added, not entered
    g_Journal.clear();

    // With no current state there is nobody to ask and nothing to exit, so only the enter hook
    // runs.
    EXPECT_TRUE(fsm.Enter("a"));
    EXPECT_EQ(g_Journal, (Journal{"a.enter"}));
    EXPECT_EQ(fsm.state(), a);
    EXPECT_EQ(fsm.lastState(), nullptr);

    EXPECT_FALSE(fsm.Enter("a"));   // the base condition refuses its own name
    EXPECT_TRUE(fsm.Enter("b"));
    EXPECT_EQ(g_Journal, (Journal{"a.enter", "a.exit", "b.enter"}));
    EXPECT_EQ(fsm.state(), b);
    EXPECT_EQ(fsm.lastState(), a);
}

TEST_F(StateMachineTest, FsmRefusingStateKeepsTheMachineAsItWas) {
    FSM fsm;
    State* stay = fsm.Add<Refuser>("stay");
    fsm.Add<Recorder>("next");
    fsm.Init("stay");
    g_Journal.clear();

    EXPECT_FALSE(fsm.Enter("next"));
    EXPECT_TRUE(g_Journal.empty());
    EXPECT_EQ(fsm.state(), stay);
}

TEST_F(StateMachineTest, FsmInitTakesOverWithoutConsentOrExit) {
    FSM fsm;
    State* a = fsm.Add<Refuser>("a");
    fsm.Add<Recorder>("b");
    // Succeeds although a is a Refuser: it is the target here and is not asked. It blocks only the
    // next Enter, when it has become the current state.
    fsm.Enter("a");
    fsm.Enter("b");   // refused
    g_Journal.clear();

    fsm.Init("b");
    EXPECT_EQ(g_Journal, (Journal{"b.enter"}));
    EXPECT_EQ(fsm.state()->name(), "b");
    // Init starts afresh: a was current a moment ago but is not remembered as the last state,
    // though it stays registered.
    EXPECT_EQ(fsm.lastState(), nullptr);
    EXPECT_NE(fsm.Get("a"), nullptr);
    EXPECT_EQ(fsm.Get("a"), a);
}

TEST_F(StateMachineTest, UnknownNamesAreSilentForEnterAndLoggedForInitAndRemove) {
    FSM fsm;
    ISM ism;
    fsm.Add<Recorder>("a");
    fsm.Init("a");
    g_Journal.clear();

    EXPECT_FALSE(fsm.Enter("x"));
    EXPECT_TRUE(logs.empty());
    EXPECT_EQ(fsm.Get("A"), nullptr);   // names are case-sensitive

    fsm.Init("x");
    fsm.Remove("y");
    ism.Remove("z");
    EXPECT_TRUE(Logged("Can't find out state:x.", Engine::LogType::Error));
    EXPECT_TRUE(Logged("Can't find out state:y.", Engine::LogType::Error));
    EXPECT_TRUE(Logged("Can't find out state:z.", Engine::LogType::Error));
    // The failed Init and Remove calls leave the current state in place and run no hook.
    EXPECT_EQ(fsm.state()->name(), "a");
    EXPECT_TRUE(g_Journal.empty());
}

TEST_F(StateMachineTest, AddingANameTwiceReturnsTheFirstStateAndRunsNoHook) {
    FSM fsm;
    ISM ism;
    State* f = fsm.Add<Recorder>("s");
    State* i = ism.Add<Recorder>("s");
    g_Journal.clear();
    // The name decides, not the type: asking for a Refuser returns the Recorder already stored
    // under "s".
    EXPECT_EQ(fsm.Add<Refuser>("s"), f);
    EXPECT_EQ(ism.Add<Refuser>("s"), i);
    EXPECT_TRUE(g_Journal.empty());
    EXPECT_EQ(ism.count(), 1u);
}

TEST_F(StateMachineTest, FsmRemoveAndClearForgetCurrentAndLastStates) {
    FSM fsm;
    fsm.Add<Recorder>("a");
    fsm.Add<Recorder>("b");
    fsm.Enter("a");
    fsm.Enter("b");
    g_Journal.clear();

    fsm.Remove("a");   // the last state
    EXPECT_EQ(fsm.lastState(), nullptr);
    EXPECT_EQ(fsm.state()->name(), "b");
    fsm.Remove("b");   // the current state
    EXPECT_EQ(fsm.state(), nullptr);
    // Even the current state is destroyed without an exit hook.
    EXPECT_EQ(g_Journal, (Journal{"a.destroy", "b.destroy"}));

    fsm.Add<Recorder>("c");
    fsm.Init("c");
    g_Journal.clear();
    fsm.OnDestroy();
    EXPECT_EQ(g_Journal, (Journal{"c.destroy"}));
    EXPECT_EQ(fsm.state(), nullptr);
    EXPECT_EQ(fsm.Get("c"), nullptr);
    // An update after OnDestroy must find no current state and do nothing.
    fsm.OnUpdate();
    EXPECT_EQ(g_Journal, (Journal{"c.destroy"}));
}

TEST_F(StateMachineTest, FsmUpdatesOnlyTheCurrentStateWhileEnabled) {
    FSM fsm;
    fsm.Add<Recorder>("a");
    fsm.Add<Recorder>("b");
    fsm.OnUpdate();   // nothing current yet
    fsm.Init("a");
    g_Journal.clear();

    fsm.OnUpdate();
    fsm.SetEnabled(false);
    fsm.OnUpdate();
    EXPECT_EQ(fsm.state()->name(), "a");   // suspended, not left
    fsm.SetEnabled(true);
    fsm.OnUpdate();
    // Three updates were requested and two arrived; the one made while disabled is dropped, not
    // caught up later.
    EXPECT_EQ(g_Journal, (Journal{"a.update", "a.update"}));
}

TEST_F(StateMachineTest, StatesMayRemoveThemselvesFromTheirOwnHooks) {
    FSM fsm;
    fsm.Add<SelfRemover>("s");
    fsm.Init("s");
    fsm.OnUpdate();
    EXPECT_EQ(fsm.state(), nullptr);
    EXPECT_EQ(fsm.Get("s"), nullptr);

    ISM ism;
    ism.Add<SelfRemover>("s");
    ism.Add<Recorder>("t");
    g_Journal.clear();
    ism.OnUpdate();
    ism.OnUpdate();
    // In the first pass s is destroyed in the middle of its own update, the rest of its hook still
    // runs, and t gets its turn as usual. The second pass reaches only t.
    EXPECT_EQ(g_Journal, (Journal{"s.update", "s.destroy", "s.after-remove", "t.update", "t.update"}));
}

TEST_F(StateMachineTest, FsmEnterFailsWhenTheTargetVanishesDuringExit) {
    FSM fsm;
    fsm.Add<RemovesBOnExit>("a");
    fsm.Add<Recorder>("b");
    fsm.Init("a");
    // a consents and exits, its exit hook removes b, and the target has to be looked for again
    // before entering. Enter then reports failure instead of touching a freed state.
    EXPECT_FALSE(fsm.Enter("b"));
    EXPECT_EQ(fsm.state(), nullptr);        // a has exited; b is gone
    // a already counts as left, so it is the last state even though nothing replaced it.
    EXPECT_EQ(fsm.lastState()->name(), "a");
    EXPECT_EQ(fsm.Get("b"), nullptr);
}

TEST_F(StateMachineTest, IsmEntersOnAddAndUpdatesInAddOrder) {
    ISM ism;
    ism.Add<Recorder>("c");
    ism.Add<Recorder>("a");
    ism.Add<Recorder>("b");
    EXPECT_EQ(g_Journal, (Journal{"c.init", "c.enter", "a.init", "a.enter", "b.init", "b.enter"}));
    g_Journal.clear();

    ism.OnUpdate();
    ism.SetEnabled(false);
    ism.OnUpdate();
    // One entry for each state: the pass made while disabled adds nothing.
    EXPECT_EQ(g_Journal, (Journal{"c.update", "a.update", "b.update"}));
    g_Journal.clear();

    ism.Remove("a");
    ism.SetEnabled(true);
    ism.OnUpdate();
    EXPECT_EQ(g_Journal, (Journal{"a.destroy", "c.update", "b.update"}));
    g_Journal.clear();

    ism.Clear();   // in add order, no exits
    EXPECT_EQ(g_Journal, (Journal{"c.destroy", "b.destroy"}));
    EXPECT_EQ(ism.count(), 0u);
}

TEST_F(StateMachineTest, IsmUpdatePassSkipsRemovedAndDefersAddedStates) {
    ISM ism;
    ism.Add<Recorder>("a");
    ism.Add<Reshuffler>("b");
    ism.Add<Recorder>("c");
    g_Journal.clear();

    ism.OnUpdate();
    // c stands behind b and is removed before its turn, so it has no update. d is entered at once,
    // but its first update waits for the next pass.
    EXPECT_EQ(g_Journal, (Journal{"a.update", "b.update", "c.destroy", "d.init", "d.enter"}));
    g_Journal.clear();
    // Without this, b would try to remove the vanished c and add d again in the second pass.
    ism.Remove("b");
    ism.OnUpdate();
    EXPECT_EQ(g_Journal, (Journal{"b.destroy", "a.update", "d.update"}));
}

TEST_F(StateMachineTest, DestroyingAMachineDestroysItsRemainingStatesOnce) {
    {
        FSM fsm;
        fsm.Add<Recorder>("a");
        ISM ism;
        ism.Add<Recorder>("b");
        ism.OnDestroy();
        // The ISM has already destroyed b in OnDestroy. Clearing the journal here means that a
        // second "b.destroy" from its destructor would show up below.
        g_Journal.clear();
    }
    EXPECT_EQ(g_Journal, (Journal{"a.destroy"}));
}
