// A pattern checked against its arguments while the program compiles: a constant pattern whose
// placeholders do not fit (a brace left open, an index past the last argument, manual and automatic
// numbering mixed) is a compile error. Specifiers are left to the run-time formatter. A pattern
// known only at run time is passed as RuntimePattern(text) and checked when it is formatted.
#pragma once

#include <cstddef>
#include <string_view>
#include <type_traits>

namespace Engine {

namespace FormatCheck {

constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }
constexpr bool IsNameStart(char c) { return c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// What is wrong with the placeholders of `pattern` for `argCount` arguments; null when nothing is.
// The reasons are the run-time formatter's own words.
constexpr const char* PatternProblem(std::string_view pattern, size_t argCount) {
    constexpr const char* kInvalid = "invalid format string";
    size_t next = 0;   // the next automatic index
    bool manual = false, automatic = false;
    size_t i = 0;
    // One argument reference at i ("", "3"), up to the ':' or '}' after it; null when it is fine.
    const auto reference = [&]() -> const char* {
        size_t index = 0;
        const char c = i < pattern.size() ? pattern[i] : '\0';
        if (IsDigit(c)) {
            if (automatic) return "cannot switch from automatic to manual argument indexing";
            if (c == '0' && i + 1 < pattern.size() && IsDigit(pattern[i + 1])) return kInvalid;
            for (; i < pattern.size() && IsDigit(pattern[i]); ++i) index = index * 10 + static_cast<size_t>(pattern[i] - '0');
            manual = true;
        } else if (c == ':' || c == '}') {
            if (manual) return "cannot switch from manual to automatic argument indexing";
            index = next++;
            automatic = true;
        } else {
            return IsNameStart(c) ? "argument not found" : kInvalid;   // no named arguments here
        }
        return index < argCount ? nullptr : "argument not found";
    };
    while (i < pattern.size()) {
        const char c = pattern[i++];
        if (c == '}') {
            if (i < pattern.size() && pattern[i] == '}') {
                ++i;
                continue;
            }
            return "unmatched '}' in format string";
        }
        if (c != '{') continue;
        if (i < pattern.size() && pattern[i] == '{') {
            ++i;
            continue;
        }
        if (const char* problem = reference()) return problem;
        if (i < pattern.size() && pattern[i] == ':') {
            // The specifier, with nested references for a width or a precision: "{0:.{1}f}".
            for (++i; i < pattern.size() && pattern[i] != '}';) {
                if (pattern[i++] != '{') continue;
                if (const char* problem = reference()) return problem;
                if (i >= pattern.size() || pattern[i++] != '}') return kInvalid;
            }
            if (i >= pattern.size()) return "missing '}' in format string";
        }
        if (i >= pattern.size() || pattern[i++] != '}') return kInvalid;
    }
    return nullptr;
}

// Never defined: reaching it while compiling is what turns a bad constant pattern into an error.
void PatternDoesNotFitItsArguments(const char* reason);

}  // namespace FormatCheck

// A pattern known only at run time.
struct RuntimePattern {
    explicit RuntimePattern(std::string_view pattern) : text(pattern) {}
    std::string_view text;
};

template <class... Args>
class FormatPattern {
public:
    template <class S>
        requires std::is_convertible_v<const S&, std::string_view>
    consteval FormatPattern(const S& pattern) : m_Text(pattern) {   // NOLINT: implicit, like a string
        if (const char* problem = FormatCheck::PatternProblem(m_Text, sizeof...(Args)))
            FormatCheck::PatternDoesNotFitItsArguments(problem);
    }
    FormatPattern(RuntimePattern pattern) : m_Text(pattern.text) {}   // NOLINT

    std::string_view text() const { return m_Text; }

private:
    std::string_view m_Text;
};

// The form a formatting function takes its pattern in: the arguments are deduced from the rest.
template <class... Args>
using FormatPatternFor = FormatPattern<std::type_identity_t<Args>...>;

}  // namespace Engine
