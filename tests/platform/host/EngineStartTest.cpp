// The engine's one start-up: the written order, needs checked, shutdown in reverse, nested starts.
#include "platform/core/ComponentRegistry.h"
#include "platform/core/FrameLoop.h"
#include "platform/host/Engine.h"
#include "platform/host/HeadlessHost.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Engine;
using ::testing::ElementsAre;

namespace {

// One record for all the modules below, whose callbacks capture nothing. Entries outlive a test,
// so each part that checks the record clears it first.
std::vector<std::string>& Calls() {
    static std::vector<std::string> calls;
    return calls;
}

// Two modules above the engine: each adds a frame hook and a reset handler and says when it goes.
const Module& Network() {
    // Static because hosts are given a pointer to the module, which must stay valid while they
    // run. The second field names what has to be installed earlier; the two functions run at
    // install and at shutdown.
    static const Module m{"network", {"core"}, "a test module", [](ModuleSetup& setup) {
        setup.AddHook(FrameStage::Input, [] { Calls().push_back("network frame"); });
        setup.OnReset([] { Calls().push_back("network reset"); });
    }, [] { Calls().push_back("network shutdown"); }};
    return m;
}
const Module& Overlay() {
    static const Module m{"overlay", {"network", "ui"}, "a test module", [](ModuleSetup& setup) {
        setup.AddHook(FrameStage::Render, [] { Calls().push_back("overlay frame"); }, HookOrder::GUI);
    }, [] { Calls().push_back("overlay shutdown"); }};
    return m;
}
const Module& NeedsMissing() {
    // Needs a name that no module here carries. Its install leaves a record, so a test can tell
    // that it never ran.
    static const Module m{"orphan", {"profiler"}, "a test module", [](ModuleSetup&) { Calls().push_back("orphan installed"); }};
    return m;
}

TEST(EngineStartTest, AHostStartsTheEngineModulesInTheWrittenOrderAndStopsThemWhenItGoes) {
    // The checks mean nothing if an earlier test left the engine running, so stop at once in that
    // case.
    ASSERT_FALSE(started());
    {
        HeadlessHost host;
        EXPECT_TRUE(started());
        EXPECT_THAT(startedModules(), ElementsAre("core", "input", "render", "assets", "net", "effects", "tween", "physics", "animation",
                                                  "audio", "ui", "ads"));
    }
    EXPECT_FALSE(started());
    EXPECT_TRUE(startedModules().empty());
}

TEST(EngineStartTest, ModulesHandedToTheHostStartAfterTheEngineAndShutDownInReverse) {
    Calls().clear();
    {
        HeadlessHost::Options options;
        options.modules = {&Network(), &Overlay()};
        HeadlessHost host(options);
        const auto names = startedModules();
        // Guards the end() - 2 below.
        ASSERT_GE(names.size(), 2u);
        EXPECT_THAT(std::vector<std::string_view>(names.end() - 2, names.end()), ElementsAre("network", "overlay"));
        Calls().clear();
        host.Step();
        // The Input stage comes before Render in a frame, which gives this order.
        EXPECT_THAT(Calls(), ElementsAre("network frame", "overlay frame"));
        Calls().clear();
    }
    // The host empties the world (the reset handler runs), then the modules go, newest first.
    EXPECT_THAT(Calls(), ElementsAre("network reset", "overlay shutdown", "network shutdown"));

    // A host without the two modules: a hook left behind would record during Step, and a reset
    // handler left behind during Reset.
    Calls().clear();
    HeadlessHost plain;
    plain.Step();
    FrameLoop::Reset();
    EXPECT_TRUE(Calls().empty()) << "hooks and reset handlers leave with their module";
}

// An application without physics or ads leaves them out: their hooks are not there, the rest runs
// as before.
TEST(EngineStartTest, EngineModulesCanBeLeftOutWithWhatTheyRegister) {
    {
        HeadlessHost::Options options;
        // No remaining module needs these two. Leaving out "tween" is refused in the next test
        // because "ui" needs it.
        options.leaveOut = {"physics", "ads"};
        HeadlessHost host(options);
        EXPECT_THAT(startedModules(), ElementsAre("core", "input", "render", "assets", "net", "effects", "tween", "animation", "audio", "ui"));
        EXPECT_NE(ComponentRegistry::Find("Text"), nullptr);
        host.Step(3);   // no physics step to take, no ad screen to draw
    }
    // A full start after a reduced one must bring the left-out module's components back.
    HeadlessHost full;
    EXPECT_NE(ComponentRegistry::Find("Rigidbody"), nullptr) << "the physics module's install registers its components";
}

TEST(EngineStartTest, LeavingOutWhatCannotGoIsRefusedAndLeavesNothingStarted) {
    struct Case {
        std::vector<std::string_view> leaveOut;
        const char* says;
    };
    const Case cases[] = {
        {{"tween"}, "module \"ui\" needs \"tween\", which StartOptions::leaveOut leaves out"},
        {{"core"}, "the core module cannot be left out"},
        {{"sound"}, "there is no engine module \"sound\" to leave out"},
    };
    for (const Case& c : cases) {
        HeadlessHost::Options options;
        options.leaveOut = c.leaveOut;
        // Caught by hand rather than with EXPECT_THROW, so that the message can be checked as
        // well. An exception of another type escapes and fails the test.
        try {
            HeadlessHost host(options);
            ADD_FAILURE() << c.says;
        } catch (const std::invalid_argument& e) {
            EXPECT_THAT(e.what(), ::testing::HasSubstr(c.says));
        }
        // A refused start must undo itself, or the next case would begin with a running engine.
        EXPECT_FALSE(started());
    }
}

TEST(EngineStartTest, AModuleBeforeWhatItNeedsIsRefusedAndLeavesNothingStarted) {
    Calls().clear();
    HeadlessHost::Options options;
    options.modules = {&NeedsMissing()};
    try {
        HeadlessHost host(options);
        ADD_FAILURE() << "the host started";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "Engine::Start: module \"orphan\" needs \"profiler\", which is not installed before it");
    }
    // The needs are checked before a module's install is called, so "orphan installed" must not
    // appear.
    EXPECT_TRUE(Calls().empty());
    EXPECT_FALSE(started());

    HeadlessHost::Options reversed;
    // Both modules are present, but "overlay" stands before the "network" it needs: the order
    // given is checked, not sorted.
    reversed.modules = {&Overlay(), &Network()};
    EXPECT_THROW(HeadlessHost{reversed}, std::logic_error);
    EXPECT_FALSE(started());
}

TEST(EngineStartTest, StartsNestAndTheOutermostShutdownStops) {
    HeadlessHost::Options options;
    options.modules = {&Network()};
    // Held in an optional so that the outer host can be ended by reset() while the test goes on to
    // check the state.
    std::optional<HeadlessHost> outer(options);
    {
        HeadlessHost::Options inner;
        inner.resetWorld = false;
        // Names no modules of its own. Its end, at the close of this block, must leave the engine
        // and the outer host's "network" hook in place.
        HeadlessHost nested(inner);
    }
    EXPECT_TRUE(started());
    Calls().clear();
    outer->Step();
    EXPECT_THAT(Calls(), ElementsAre("network frame")) << "one hook: a nested start installs nothing twice";
    outer.reset();
    EXPECT_FALSE(started());
}

}  // namespace
