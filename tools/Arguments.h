// Reading the tools' command-line values: whole numbers and seconds within a stated range, the
// whole text read, so "70000" is refused as a port instead of wrapping to 4464 and "nan" refused
// as a time. Each throws std::invalid_argument naming the option and what it takes.
#pragma once

#include <charconv>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <system_error>

namespace Tools {

template <class T>
T WholeNumber(const std::string& option, const std::string& text, T lowest, T highest) {
    T value{};
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || text.empty() || value < lowest || value > highest)
        throw std::invalid_argument(option + ": expected a whole number from " + std::to_string(lowest) + " to " + std::to_string(highest) +
                                    ", got \"" + text + "\"");
    return value;
}

inline uint16_t Port(const std::string& option, const std::string& text, uint16_t lowest = 0) {
    return WholeNumber<uint16_t>(option, text, lowest, 65535);
}

inline double Seconds(const std::string& option, const std::string& text, double lowest, double highest) {
    double value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || text.empty() || !std::isfinite(value) || value < lowest || value > highest)
        throw std::invalid_argument(option + ": expected seconds from " + std::to_string(static_cast<int64_t>(lowest)) + " to " +
                                    std::to_string(static_cast<int64_t>(highest)) + ", got \"" + text + "\"");
    return value;
}

}  // namespace Tools
