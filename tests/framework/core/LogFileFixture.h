// Fixture for the log file: a fresh temporary persistent-data folder per test, and a LogSystem
// left as it was found (no path, no formatter, not copying the engine log).
#pragma once

#include "framework/core/LogSystem.h"
#include "platform/core/Application.h"

#include "tests/support/EngineTest.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace Testing {

class LogFileTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root = std::filesystem::temp_directory_path() /
               ("bh-log-" + std::to_string(::getpid()) + "-" + info->test_suite_name() + "-" + info->name());
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
        Engine::Application::SetPersistentDataPath(root.string());
    }
    void TearDown() override {
        Framework::LogSystem::SetReceivedLog(false);
        Framework::LogSystem::Init((root / "reset.log").string());   // drops the formatter
        Framework::LogSystem::SetPath("");
        std::filesystem::remove_all(root);
        EngineTest::TearDown();
    }

    std::string LogPath(const std::string& relative) const { return Engine::Application::persistentDataPath() + "/" + relative; }
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::filesystem::path root;
};

}  // namespace Testing
