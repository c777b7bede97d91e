/*
 * Sets up a fresh headless host for each test and records log messages through one handler.
 * TearDown undoes SetUp's steps, so an override of either must call the base version.
 */
#include "tests/support/EngineTest.h"

#include "platform/core/Application.h"

#include <algorithm>

namespace Testing {

EngineTest::EngineTest() { Engine::Application::SetDataPath(BH_SOURCE_ASSETS); }

void EngineTest::SetUp() {
    Engine::Debug::SetConsoleEnabled(false);
    host = std::make_unique<Engine::HeadlessHost>();
    // Kept as a member because unsubscribing needs the same handler that was subscribed.
    m_Capture = Engine::Debug::Handler([this](const std::string& m, const std::string&, Engine::LogType t) { logs.push_back({m, t}); });
    Engine::Debug::logMessageReceived().Subscribe(m_Capture);
}

void EngineTest::SetLogCapture(bool on) {
    auto& channel = Engine::Debug::logMessageReceived();
    // Unsubscribing first keeps a repeated call with true from recording each line twice.
    channel.Unsubscribe(m_Capture);
    if (on) channel.Subscribe(m_Capture);
}

void EngineTest::TearDown() {
    // Done before the host goes, so messages logged during its destruction are not captured.
    Engine::Debug::logMessageReceived().Unsubscribe(m_Capture);
    host.reset();
    Engine::Debug::SetConsoleEnabled(true);
}

bool EngineTest::Logged(const std::string& message) const {
    return std::any_of(logs.begin(), logs.end(), [&](const LogLine& l) { return l.message == message; });
}

bool EngineTest::Logged(const std::string& message, Engine::LogType type) const {
    return std::any_of(logs.begin(), logs.end(), [&](const LogLine& l) { return l.message == message && l.type == type; });
}

int EngineTest::CountLogged(const std::string& message) const {
    return static_cast<int>(std::count_if(logs.begin(), logs.end(), [&](const LogLine& l) { return l.message == message; }));
}

}  // namespace Testing
