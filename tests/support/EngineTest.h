// Fixture: an empty headless world per test, stepped at a fixed 1/60 s, console log quiet.
// Log lines are captured so tests can assert on the texts the code writes. The engine is handed
// the source tree's assets, as the program is; a fixture's own resource folder (constructed after
// this base) replaces them for its test.
#pragma once

#include "platform/core/Log.h"
#include "platform/host/HeadlessHost.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Testing {

struct LogLine {
    std::string message;
    Engine::LogType type;
};

class EngineTest : public ::testing::Test {
protected:
    EngineTest();
    void SetUp() override;
    void TearDown() override;

    void Step(int frames = 1) { host->Step(frames); }
    void RunFor(float seconds) { host->RunFor(seconds); }
    bool Logged(const std::string& message) const;                        // exact line
    bool Logged(const std::string& message, Engine::LogType type) const;
    int CountLogged(const std::string& message) const;
    // Stops or resumes the capture: allocation tests leave its own copies out of their count.
    void SetLogCapture(bool on);

    std::unique_ptr<Engine::HeadlessHost> host;
    std::vector<LogLine> logs;

private:
    Engine::Debug::Handler m_Capture;
};

}  // namespace Testing
