// The log channel: severities, the main-thread event and the any-thread event; the callback guard.
#include "tests/support/EngineTest.h"

#include "platform/core/Guarded.h"
#include "platform/core/Log.h"

#include <gmock/gmock.h>

#include <cstdint>
#include <mutex>
#include <stdexcept>
#include <thread>

using namespace Engine;

namespace {

using LogTest = Testing::EngineTest;

TEST_F(LogTest, EachWriterHasItsSeverity) {
    // The lambdas below capture nothing, so they convert to plain function pointers.
    struct Case { void (*write)(); const char* message; LogType type; int value; const char* name; };
    const Case cases[] = {
        {[] { Debug::LogError("e"); }, "e", LogType::Error, 0, "Error"},
        {[] { Debug::LogAssertion("a"); }, "a", LogType::Assert, 1, "Assert"},
        {[] { Debug::LogWarning("w"); }, "w", LogType::Warning, 2, "Warning"},
        {[] { Debug::Log("l"); }, "l", LogType::Log, 3, "Log"},
        {[] { Debug::LogException(std::runtime_error("x")); }, "x", LogType::Exception, 4, "Exception"},
    };
    for (const Case& c : cases) {
        // Clearing first makes logs[0] the line of this case and lets the size check catch a
        // writer that logs twice.
        logs.clear();
        c.write();
        ASSERT_EQ(logs.size(), 1u) << c.name;
        EXPECT_EQ(logs[0].message, c.message);
        EXPECT_EQ(logs[0].type, c.type);
        // Pins the numeric values as well, so reordering the enumerators fails here even though
        // the names still match.
        EXPECT_EQ(static_cast<int>(c.type), c.value);
        EXPECT_STREQ(LogTypeName(c.type), c.name);
    }
}

// The shared callback guard: what it catches, what it logs, and that its failure hook runs first.
TEST_F(LogTest, AGuardedCallLogsWhatEscapesAfterItsFailureHook) {
    // completes is the expected result of Guarded, and a null logged means that nothing may be
    // logged.
    struct Case { void (*call)(); bool completes; const char* logged; };
    const Case cases[] = {
        {[] {}, true, nullptr},
        {[] { throw std::runtime_error("boom"); }, false, "boom"},
        {[] { throw 7; }, false, "unknown exception in a test"},
    };
    for (const Case& c : cases) {
        logs.clear();
        // SIZE_MAX stands for "the hook never ran". A hook that runs before the logging stores 0,
        // one that runs after it would store 1.
        size_t logsAtHook = SIZE_MAX;
        EXPECT_EQ(Guarded(c.call, "unknown exception in a test", [&] { logsAtHook = logs.size(); }), c.completes);
        if (!c.logged) {
            EXPECT_TRUE(logs.empty());
            EXPECT_EQ(logsAtHook, SIZE_MAX) << "no hook without a failure";
            continue;
        }
        EXPECT_EQ(logsAtHook, 0u) << "the hook runs before the line is logged";
        ASSERT_EQ(logs.size(), 1u);
        EXPECT_EQ(logs[0].message, c.logged);
        EXPECT_EQ(logs[0].type, LogType::Exception);
    }
    // Without the optional arguments there is no hook, and the text for a non-standard exception
    // is the default one.
    EXPECT_FALSE(Guarded([] { throw 1; }));
    EXPECT_TRUE(Logged("unknown exception", LogType::Exception));
}

TEST_F(LogTest, OtherThreadsReachTheThreadedEventAtOnceAndTheMainEventNextFrame) {
    // The threaded event calls its handler on the thread that logs, so the vector needs a lock.
    std::mutex lock;
    std::vector<std::pair<std::string, std::thread::id>> threaded;
    // Kept in a named variable because Unsubscribe must be given the same handler as Subscribe.
    const Debug::Handler onThreaded = [&](const std::string& m, const std::string&, LogType) {
        std::lock_guard guard(lock);
        threaded.emplace_back(m, std::this_thread::get_id());
    };
    Debug::logMessageReceivedThreaded().Subscribe(onThreaded);
    std::thread::id worker;
    std::thread t([&] {
        worker = std::this_thread::get_id();
        Debug::LogWarning("from a worker");
    });
    // The join ends all use of the vector and of worker by the other thread, so both can be read
    // below without the lock.
    t.join();
    Debug::logMessageReceivedThreaded().Unsubscribe(onThreaded);

    ASSERT_EQ(threaded.size(), 1u);
    EXPECT_EQ(threaded[0].first, "from a worker");
    EXPECT_EQ(threaded[0].second, worker);
    EXPECT_FALSE(Logged("from a worker"));   // the main-thread event waits for the frame
    // The frame delivers the waiting line to the main-thread event, and the count of 1 shows that
    // it arrives there just once.
    Step();
    EXPECT_TRUE(Logged("from a worker", LogType::Warning));
    EXPECT_EQ(CountLogged("from a worker"), 1);
}

}  // namespace
