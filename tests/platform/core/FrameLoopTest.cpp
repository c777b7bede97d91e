// Module hooks of the frame loop: stage order, changes while a stage runs, failures, reset.
#include "tests/support/EngineTest.h"

#include "platform/core/Behaviour.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/Time.h"

#include <gmock/gmock.h>

#include <stdexcept>

using namespace Engine;
using ::testing::ElementsAre;

namespace {

// Hooks write their names into calls and the tests compare the list. FrameLoop::Reset keeps hooks,
// so the fixture remembers their ids and removes them itself. A hook left behind would run in a
// later test with a pointer to a fixture that is gone.
class FrameLoopTest : public Testing::EngineTest {
protected:
    void TearDown() override {
        // Some of these ids may already have been removed by a test, so RemoveHook has to accept
        // an id it no longer knows.
        for (uint64_t id : hooks) FrameLoop::RemoveHook(id);
        EngineTest::TearDown();
    }
    void Add(FrameStage stage, std::string name, int order = 0, std::function<void()> extra = {}) {
        // The name is recorded before extra runs, so a hook that throws is still listed and extra
        // sees its own entry in calls.
        hooks.push_back(FrameLoop::AddHook(stage, [this, name, extra] {
            calls.push_back(name);
            if (extra) extra();
        }, order));
    }
    std::vector<uint64_t> hooks;
    std::vector<std::string> calls;
};

class Updater : public Behaviour {
public:
    explicit Updater(std::vector<std::string>* c) : calls(c) {}
    void FixedUpdate() override { calls->push_back("FixedUpdate"); }
    void Update() override { calls->push_back("Update"); }
    void LateUpdate() override { calls->push_back("LateUpdate"); }
    void OnGUI() override { calls->push_back("OnGUI"); }
    std::vector<std::string>* calls;
};

TEST_F(FrameLoopTest, StagesRunInFrameOrderAndByOrderWithinAStage) {
    // Hooks are added roughly back to front, so running them in the order of registration would
    // not give the expected list.
    Add(FrameStage::EndOfFrame, "end");
    // The behaviours' OnGUI is called from inside this hook, which is why "OnGUI" follows "gui"
    // and comes before the end of the frame.
    Add(FrameStage::Render, "gui", 200, [] { FrameLoop::CallOnGUI(); });
    Add(FrameStage::Render, "3d", 0);
    Add(FrameStage::Render, "ui", 100);
    Add(FrameStage::PostLateUpdate, "audio");
    Add(FrameStage::Animators, "animators");
    Add(FrameStage::Tweens, "tweens");
    Add(FrameStage::PhysicsStep, "physics");
    Add(FrameStage::Input, "input");
    // Added after "input", yet its lower order puts it first.
    Add(FrameStage::Input, "input-first", -1000);
    GameObject::Create("u")->AddComponent<Updater>(&calls);
    Step();   // Start
    calls.clear();
    Step();   // t = 2/60: one fixed step
    EXPECT_THAT(calls, ElementsAre("input-first", "input", "FixedUpdate", "physics", "Update", "tweens", "animators",
                                   "LateUpdate", "audio", "3d", "ui", "gui", "OnGUI", "end"));
}

TEST_F(FrameLoopTest, HooksAddedOrRemovedDuringAStageApplyFromTheNextPass) {
    uint64_t victim = 0;
    Add(FrameStage::Tweens, "first", 0, [&] {
        if (victim) { FrameLoop::RemoveHook(victim); victim = 0; }
        // The list is cleared between the two frames, so its size is 1 here in both and each frame
        // adds one more hook. The second frame shows "added" once because the one added during it
        // has to wait.
        if (calls.size() == 1) Add(FrameStage::Tweens, "added", 0);
    });
    Add(FrameStage::Tweens, "victim", 0);
    // Set after "first" was added. That hook holds victim by reference and so sees the id when it
    // runs.
    victim = hooks.back();
    Step();
    EXPECT_THAT(calls, ElementsAre("first"));   // the victim was removed before its turn
    calls.clear();
    Step();
    EXPECT_THAT(calls, ElementsAre("first", "added"));
}

TEST_F(FrameLoopTest, AHookThatRemovesItselfStaysAliveUntilItReturns) {
    uint64_t self = 0;
    std::string seen;
    // The id is known only after AddHook returns, hence the capture by reference. A text of 64
    // characters is kept on the heap, so reading it after the closure was destroyed would be
    // reading freed memory.
    self = FrameLoop::AddHook(FrameStage::Tweens, [&self, &seen, text = std::string(64, 'h')] {
        FrameLoop::RemoveHook(self);
        seen = text;   // read after the removal
    });
    Step(2);
    EXPECT_EQ(seen, std::string(64, 'h'));
}

TEST_F(FrameLoopTest, AFailingHookIsLoggedAndTheStageGoesOn) {
    Add(FrameStage::Render, "throws", 0, [] { throw std::runtime_error("render failed"); });
    // Order 1 puts it behind the failing hook, so its entry shows that the stage went on.
    Add(FrameStage::Render, "after", 1);
    Step();
    EXPECT_TRUE(Logged("render failed", LogType::Exception));
    EXPECT_THAT(calls, ElementsAre("throws", "after"));
}

TEST_F(FrameLoopTest, ResetClearsTheWorldKeepsHooksAndTellsModules) {
    int resets = 0;
    // Kept in a variable because Unsubscribe has to be given the same handler that was subscribed.
    const Event<>::Handler onReset = [&] { ++resets; };
    FrameLoop::onReset().Subscribe(onReset);
    Add(FrameStage::Input, "input");
    // A Ref turns false once its object is destroyed, which a plain pointer could not show.
    Ref<GameObject> go(GameObject::Create("go"));
    go->AddComponent<Updater>(&calls);
    Step(3);
    FrameLoop::Reset();
    // The handler refers to a local counter, so it must be gone before the test returns.
    FrameLoop::onReset().Unsubscribe(onReset);
    EXPECT_EQ(resets, 1);
    EXPECT_FALSE(go);
    EXPECT_EQ(FrameLoop::behaviourCount(), 0u);
    EXPECT_EQ(Time::frameCount(), 0);
    calls.clear();
    Step();
    // The hook still runs, and no "Update" appears because the Updater went with the world.
    EXPECT_THAT(calls, ElementsAre("input"));
}

}  // namespace
