// Input scripts (--script): any text either parses to actions in time order with finite times, or
// is refused with std::invalid_argument naming the line.
// Links: app_options
#include "app/InputScript.h"

#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        const auto script = App::InputScript::Parse(std::string(reinterpret_cast<const char*>(data), size), "fuzz.txt");
        float last = 0.f;
        for (const auto& action : script.actions()) {
            if (!std::isfinite(action.at) || action.at < last) __builtin_trap();
            last = action.at;
        }
    } catch (const std::invalid_argument&) {
    }
    return 0;
}
