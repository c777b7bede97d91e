// The program's command line: any arguments either parse to options that hold the documented
// ranges or are refused with std::invalid_argument. Arguments are the input split at newlines.
// Links: app_options
#include "app/CommandLine.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> args(1);
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == '\n') args.emplace_back();
        else args.back().push_back(static_cast<char>(data[i]));
    }
    try {
        const App::CommandLine c = App::CommandLine::Parse(args);
        if (c.headless && c.offscreen) __builtin_trap();
        if (c.fixedDt && !(*c.fixedDt > 0.f && *c.fixedDt <= 1.f)) __builtin_trap();
        if (c.server && (c.server->port == 0 || c.server->host.empty() || c.server->host.front() == '[')) __builtin_trap();
    } catch (const std::invalid_argument&) {
    }
    return 0;
}
