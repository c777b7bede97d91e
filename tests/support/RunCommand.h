// Runs a shell command to its end and keeps what it printed, for tests of whole programs; started
// and finished apart, several run at once.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace Testing {

struct CommandResult {
    int exitCode = -1;    // -1 when it could not start or did not exit normally
    std::string output;   // its standard output (add "2>&1" to the command for errors too)
};

inline FILE* StartCommand(const std::string& command) { return popen(command.c_str(), "r"); }

// Reads what a started command prints until it ends; a command that did not start gives -1.
inline CommandResult FinishCommand(FILE* p) {
    CommandResult r;
    if (!p) return r;
    char buffer[4096];
    while (size_t n = fread(buffer, 1, sizeof buffer, p)) r.output.append(buffer, n);
    const int status = pclose(p);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

inline CommandResult RunCommand(const std::string& command) { return FinishCommand(StartCommand(command)); }

}  // namespace Testing
