// Runs the bridgeherd program as a user would, in a throw-away data folder of its own, and reads
// back the files it wrote.
#pragma once

#include "tests/support/RunCommand.h"

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <utility>

namespace Testing {

class ProgramRun {
public:
    ProgramRun() {
        std::random_device rd;
        m_Folder = std::filesystem::temp_directory_path() / ("bh-e2e-" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(m_Folder / "data");
    }
    ~ProgramRun() {
        std::error_code ec;
        std::filesystem::remove_all(m_Folder, ec);
    }
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;

    // The program with `arguments` and --data-dir of this run; its exit code, output kept.
    int Run(const std::string& arguments) {
        CommandResult r = RunCommand(Command(arguments));
        output = std::move(r.output);
        return r.exitCode;
    }

    // The shell command that runs the program so, printing its errors too, with no display.
    std::string Command(const std::string& arguments) const {
        return std::string("env -u DISPLAY -u WAYLAND_DISPLAY ") + BH_BRIDGEHERD + " --data-dir " + (m_Folder / "data").string() + " " +
               arguments + " 2>&1";
    }

    std::string File(const std::string& name) const { return (m_Folder / name).string(); }
    std::string Read(const std::string& name) const {
        std::ifstream in(File(name), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    void Write(const std::string& name, const std::string& text) const { std::ofstream(File(name), std::ios::binary) << text; }

    std::string output;

private:
    std::filesystem::path m_Folder;
};

}  // namespace Testing
