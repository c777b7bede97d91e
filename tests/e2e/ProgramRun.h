// Runs the bridgeherd program as a user would, in a throw-away data folder of its own, and reads
// back the files it wrote.
#pragma once

#include "tests/support/RunCommand.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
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

// A named pipe for the program to write an output into, with a reader that drains it all along
// (there first, so the program's writes never wait for one).
class DrainedPipe {
public:
    explicit DrainedPipe(std::string path) : m_Path(std::move(path)) {
        if (::mkfifo(m_Path.c_str(), 0644) != 0 || (m_Reader = ::open(m_Path.c_str(), O_RDONLY | O_NONBLOCK)) < 0)
            throw std::runtime_error("cannot make the pipe " + m_Path);
        m_Thread = std::thread([this] {
            for (bool last = false;; last = m_Stop) {
                char buffer[65536];
                const ssize_t n = ::read(m_Reader, buffer, sizeof buffer);
                if (n > 0) m_Text.append(buffer, static_cast<size_t>(n));
                else if (last) return;
                else std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
    }
    ~DrainedPipe() { Finish(); }
    DrainedPipe(const DrainedPipe&) = delete;
    DrainedPipe& operator=(const DrainedPipe&) = delete;

    const std::string& path() const { return m_Path; }
    // Everything written to it, once its writer is done.
    const std::string& Finish() {
        if (m_Thread.joinable()) {
            m_Stop = true;
            m_Thread.join();
            ::close(m_Reader);
        }
        return m_Text;
    }

private:
    std::string m_Path;
    int m_Reader = -1;
    std::atomic<bool> m_Stop{false};
    std::string m_Text;
    std::thread m_Thread;
};

}  // namespace Testing
