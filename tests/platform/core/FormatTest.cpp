// The engine's message formatting: every argument kind with the specifiers callers use, patterns
// that do not fit their arguments, and the allocation-free form.
#include "tests/support/AllocationCounter.h"

#include "platform/core/Format.h"
#include "platform/core/HeapCount.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstdint>
#include <string>
#include <string_view>

using namespace Engine;

namespace {

// Both texts are owned strings compared by length and content, so a zero byte in the middle does
// not end the comparison early.
struct Case {
    std::string text;
    std::string expected;
};

TEST(FormatTest, EachArgumentKindWithItsSpecifiers) {
    const std::string word = "abc";
    // Typed as a C string on purpose: a literal nullptr is formatted as the pointer 0x0, whereas
    // this one is reported as an error.
    const char* noText = nullptr;
    // Used for its address alone. That differs from run to run, so just the leading "0x" is
    // compared.
    const int marker = 0;
    // The texts are formatted while the table is built and compared in the loop below. A sign
    // counts towards the width, so {:05} turns -42 into -0042. A nested placeholder takes its
    // value from the arguments: {0:.{1}f} with 1.5 and 3 gives 1.500. Widening 0.3f to double
    // shows the digits that its shortest float form, 0.3, leaves out.
    const Case cases[] = {
        // integers: every width, char-sized ones as numbers
        {Format("{}", 42), "42"},
        {Format("{:>5}|{:<4}|{:^5}", 42, 7, 1), "   42|7   |  1  "},
        {Format("{:05}", -42), "-0042"},
        {Format("{:x} {:#X} {:o} {:b}", 255u, 255, 8, 5), "ff 0XFF 10 101"},
        {Format("{} {}", INT64_MIN, UINT64_MAX), "-9223372036854775808 18446744073709551615"},
        {Format("{} {} {}", static_cast<signed char>(-5), static_cast<unsigned char>(200), static_cast<int16_t>(-3)), "-5 200 -3"},
        {Format("{:04}{:02}", 2026, static_cast<size_t>(5)), "202605"},
        // bool and char
        {Format("{} {} {:d}", true, false, true), "true false 1"},
        {Format("{}{:>3}{:d}", 'x', 'y', 'A'), "x  y65"},
        // floating point: float keeps its own shortest form
        {Format("{} {}", 0.3f, 0.3), "0.3 0.3"},
        {Format("{}", static_cast<double>(0.3f)), "0.30000001192092896"},
        {Format("{} {} {}", 100.0, 1e20, 1.5e-7), "100 1e+20 1.5e-07"},
        {Format("{:.2f} {:8.3f} {:e}", 3.14159, -2.0, 1234.5), "3.14   -2.000 1.234500e+03"},
        {Format("{0:.{1}f}{2}", 1.5, 3, "KB"), "1.500KB"},
        // strings of every kind, padded and cut
        {Format("{:>5}|{:<5}|{:^7}", "abc", word, std::string_view(word)), "  abc|abc  |  abc  "},
        {Format("{:.2}", "abcdef"), "ab"},
        {Format("{:>4}", "\xC3\xA9"), "   \xC3\xA9"},   // width counts characters, not bytes
        {Format("{}", std::string_view("a\0b", 3)), std::string("a\0b", 3)},
        // pointers
        {Format("{} {}", static_cast<const void*>(reinterpret_cast<const char*>(0x10)), nullptr), "0x10 0x0"},
        {Format("{}", static_cast<const void*>(&marker)).substr(0, 2), "0x"},
        // positions, reuse, escaped braces, no arguments
        {Format("{1}{0}{1}", 'a', 'b'), "bab"},
        {Format("{{{}}}", 1), "{1}"},
        {Format("plain text"), "plain text"},
        {Format(""), ""},
        // a null C string is a format error, not a crash
        {Format("[{}]", noText), "[{}] [format error: string pointer is null]"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.text, c.expected);
}

TEST(FormatTest, APatternThatDoesNotFitShowsItselfAndTheReason) {
    // An error yields the pattern as written, then the reason in brackets, and nothing is thrown.
    // The first three patterns compile because the check at compile time looks at placeholders and
    // not at types or specifiers. The others would be refused as constants, so they are wrapped in
    // RuntimePattern.
    const Case cases[] = {
        // specifiers are checked when formatting
        {Format("{:.2q}", 1.0), "{:.2q} [format error: invalid type specifier]"},
        {Format("{:d}", "text"), "{:d} [format error: invalid type specifier]"},
        {Format("{0:.{1}f}", 1.0, "x"), "{0:.{1}f} [format error: precision is not integer]"},
        // placeholders of a pattern known only at run time
        {Format(RuntimePattern("{1}"), 1), "{1} [format error: argument not found]"},
        {Format(RuntimePattern("{} {}"), 1), "{} {} [format error: argument not found]"},
        {Format(RuntimePattern("value {"), 1), "value { [format error: invalid format string]"},
        {Format(RuntimePattern("value }"), 1), "value } [format error: unmatched '}' in format string]"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.text, c.expected);

    // What came before in the buffer stays; a half-written text does not.
    std::string out = "log: ";
    // {0} can already be written as "first" when {1} turns out to be missing. That part is taken
    // back to the end of "log: " before the pattern and the reason are added.
    AppendFormat(out, RuntimePattern("{0} then {1}"), "first");
    EXPECT_EQ(out, "log: {0} then {1} [format error: argument not found]");
    // A failed append leaves the string usable, and the next one continues after the error text.
    AppendFormat(out, "; {}", 2);
    EXPECT_EQ(out, "log: {0} then {1} [format error: argument not found]; 2");
}

// A constant pattern that does not fit is a compile error; the check must refuse what the formatter
// refuses, for the same reason, and pass what it formats.
TEST(FormatTest, TheCompileTimeCheckAgreesWithTheFormatter) {
    // The nested {1} counts as a placeholder, so this pattern needs three arguments.
    static_assert(FormatCheck::PatternProblem("{0:.{1}f} {2}", 3) == nullptr);
    // With three arguments the valid positions are 0 to 2.
    static_assert(FormatCheck::PatternProblem("{3}", 3) != nullptr);
    // A null problem means that the pattern fits the given number of arguments.
    struct Check {
        std::string_view pattern;
        size_t args;
        const char* problem;
    };
    const char* notFound = "argument not found";
    const char* invalid = "invalid format string";
    // Nested placeholders take automatic positions as well: "{:>8}|{:>{}}|{:x}" uses one argument,
    // then two for a value and its width, then one, which makes 4. In "{:>{}" the only closing
    // brace ends the inner placeholder, so the outer one stays open.
    const Check checks[] = {
        {"plain text", 0, nullptr},
        {"{}", 1, nullptr},
        {"{0} {1} {0}", 2, nullptr},
        {"{{}} {{{}}} }}", 1, nullptr},
        {"{:>8}|{:>{}}|{:x}", 4, nullptr},
        {"{0:>{1}} {2}", 3, nullptr},
        {"{}", 0, notFound},
        {"{2}", 2, notFound},
        {"{0:>{3}}", 2, notFound},
        {"{name}", 1, notFound},
        {"{ }", 1, invalid},
        {"{01}", 2, invalid},
        {"{0x}", 1, invalid},
        {"value {", 1, invalid},
        {"{:>{}", 2, "missing '}' in format string"},
        {"{:>{}x", 2, "missing '}' in format string"},
        {"value }", 1, "unmatched '}' in format string"},
        {"{0}{}", 2, "cannot switch from manual to automatic argument indexing"},
        {"{}{1}", 2, "cannot switch from automatic to manual argument indexing"},
    };
    // Four values are enough for the largest row. They are integers because the rows use them as
    // widths and with {:x} as well as plain values, so the outcome depends on the pattern alone.
    const std::array<FormatArg, 4> ints{7, 7, 7, 7};
    for (const Check& c : checks) {
        const char* found = FormatCheck::PatternProblem(c.pattern, c.args);
        // Null is replaced by "none" first, since building a std::string from a null pointer is
        // undefined.
        EXPECT_EQ(std::string(found ? found : "none"), std::string(c.problem ? c.problem : "none")) << c.pattern;
        std::string formatterSays = "none";
        try {
            std::string out;
            // Strict formatting throws the bare reason instead of writing it into the text, so
            // what() can be compared directly with the result of the check. If nothing is thrown,
            // formatterSays stays "none".
            AppendFormatArgsStrict(out, c.pattern, std::span(ints).first(c.args));
        } catch (const FormatError& e) {
            formatterSays = e.what();
        }
        EXPECT_EQ(formatterSays, std::string(c.problem ? c.problem : "none")) << c.pattern;
    }
}

TEST(FormatTest, StrictFormattingThrowsTheReasonInstead) {
    EXPECT_EQ(FormatStrict("{:.1f}%", 12.345), "12.3%");
    try {
        (void)FormatStrict("{:.2q}", 1.0);
        // Reached when nothing was thrown. Without it a missing exception would let the test pass.
        ADD_FAILURE() << "no FormatError";
    } catch (const FormatError& e) {
        EXPECT_STREQ(e.what(), "invalid type specifier");
    }
    // FormatStrict accepts a pattern without its argument when compiling, and the mismatch appears
    // as the exception.
    EXPECT_THROW((void)FormatStrict("{}"), FormatError);
}

TEST(FormatTest, IntoAFixedBufferCutsToItsSizeAndSaysHowLongTheTextIs) {
    std::array<char, 8> buffer{};
    const auto fits = FormatTo(buffer, "{}-{}", 12, 34);
    EXPECT_EQ(fits.text, "12-34");
    EXPECT_EQ(fits.size, 5u);
    // The text is a view into the buffer and not a copy, so the next FormatTo into the same buffer
    // overwrites it. The checks on one result have to come before the next call.
    EXPECT_EQ(fits.text.data(), buffer.data());

    // "hello-world" has 11 characters and the buffer holds 8. The text fills all 8 with no room
    // kept for a terminator, and size still reports 11, so a caller sees the cut by comparing size
    // with the text's length.
    const auto cut = FormatTo(buffer, "{}-{}", "hello", "world");
    EXPECT_EQ(cut.text, "hello-wo");
    EXPECT_EQ(cut.size, 11u);

    // An error message is cut by the same rule, with its full length in size.
    const auto error = FormatTo(buffer, RuntimePattern("{1}"), 1);
    EXPECT_EQ(error.text, "{1} [for");
    EXPECT_EQ(error.size, std::string_view("{1} [format error: argument not found]").size());

    // An empty buffer only measures: nothing is written, and the size is the 3 characters of 123.
    EXPECT_EQ(FormatTo(std::span<char>(), "{}", 123).size, 3u);
}

TEST(FormatTest, FixedBuffersAndWarmStringsAllocateNothing) {
    if (!HeapCount::counting()) GTEST_SKIP() << "sanitizer builds count no allocations";
    std::array<char, 64> buffer{};
    std::string out;
    // Room for the longest line is taken before counting starts. The clear() in the loop keeps
    // that capacity, so the appends reuse it.
    out.reserve(256);
    // Its 42 characters do not fit inside a std::string object, so a copy made while passing it as
    // an argument would allocate and be counted.
    const std::string name = "a name longer than the small-string buffer";
    const Testing::AllocationCounter counter;
    for (int i = 0; i < 10; ++i) {
        (void)FormatTo(buffer, "[{0}] {1:.2f} {2:>6} {3}", name, 1.25 * i, i, true);
        out.clear();
        AppendFormat(out, "{0} ({1}) {2}", name, i, 0.5f);
    }
    // Read before the next check, whose joined string allocates.
    EXPECT_EQ(counter.count(), 0u);
    EXPECT_EQ(out, name + " (9) 0.5");
}

}  // namespace
