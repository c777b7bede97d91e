// The program stopped by a quit signal in the middle of play, as a desktop session ends it: it runs
// the built-in player in the background and, once its report shows a landing, gets SIGTERM. The
// time from the signal to the program's end is measured, and what it left behind is read back.
#pragma once

#include "tests/e2e/ProgramRun.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace Testing {

struct QuitRun {
    CommandResult result;
    double seconds = -1;        // from the signal to the end of the program's output
    nlohmann::json report;      // as it stands after the end
    nlohmann::json prefs;
};

// The exit bound: a quit request ends the program within half a second; under a sanitizer the
// process exit alone (the leak check walks the heap) takes longer, so there the bound only catches
// a hang.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr double kQuitSeconds = 5.0;
#else
constexpr double kQuitSeconds = 0.5;
#endif

inline nlohmann::json ReadJson(const ProgramRun& run, const std::string& name) {
    const std::string text = run.Read(name);
    return nlohmann::json::parse(text, nullptr, false);   // discarded (not an exception) when unreadable
}

// `arguments` run with the built-in player and a report; SIGTERM once the report shows a landing.
inline QuitRun TerminateDuringPlay(ProgramRun& run, const std::string& arguments) {
    QuitRun q;
    FILE* p = StartCommand("echo $$; exec " + run.Command(arguments + " --autoplay=perfect --report " + run.File("report.json")));
    char line[64] = {};
    if (!p || !std::fgets(line, sizeof line, p)) {
        ADD_FAILURE() << "the program did not start";
        q.result = FinishCommand(p);
        return q;
    }
    const pid_t pid = static_cast<pid_t>(std::atoi(line));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    for (;;) {   // the report is replaced whole, so each read sees one complete version
        const nlohmann::json report = ReadJson(run, "report.json");
        if (!report.is_discarded() && !report["levels"].empty() && !report["levels"].back()["vibrations"].empty()) break;
        if (std::chrono::steady_clock::now() > deadline) {
            ADD_FAILURE() << "no landing within two minutes";
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    const auto signalled = std::chrono::steady_clock::now();
    kill(pid, SIGTERM);
    q.result = FinishCommand(p);
    q.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - signalled).count();
    q.report = ReadJson(run, "report.json");
    q.prefs = ReadJson(run, "data/prefs.json");
    return q;
}

// What every quit in the middle of play must give: a prompt, normal end that says what it ran, a
// whole report and the preferences as the game stored them.
inline void ExpectAPromptCleanQuit(const QuitRun& q) {
    EXPECT_EQ(q.result.exitCode, 0) << q.result.output;
    EXPECT_NE(q.result.output.find("bridgeherd: ran "), std::string::npos) << q.result.output;
    EXPECT_LE(q.seconds, kQuitSeconds) << "the program took that long to end after SIGTERM";
    ASSERT_FALSE(q.report.is_discarded());
    ASSERT_FALSE(q.prefs.is_discarded()) << "the preferences file is no longer whole";
    // The stored level is the one being played, or the next once a won level's button was pressed.
    ASSERT_FALSE(q.report["levels"].empty());
    const nlohmann::json& last = q.report["levels"].back();
    EXPECT_EQ(q.prefs.value("atLevel", 0), last["level"].get<int>() + (last["finished"] && last["won"] ? 1 : 0));
}

}  // namespace Testing
