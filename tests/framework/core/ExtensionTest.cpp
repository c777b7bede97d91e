/*
 * Table-driven checks of the Extension helpers that need no engine world: text forms of bytes and
 * sizes, MD5 digests, and the parsing of type keywords. Each test walks a list of inputs with
 * their expected results, and the edge cases sit in the tables. The two keyword tests differ in
 * strictness: GetType accepts only well-formed names, while IsArrayType and GetElementName merely
 * look at the characters.
 */
#include "framework/core/Extension.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

using Framework::Extension;
using Framework::ValueKind;
using Framework::ValueType;

// Bytes above 128 are shown as signed values, 255 as 255 - 256 = -1 and 129 as -127, but 128
// itself keeps its positive form.
TEST(ExtensionTest, ByteArrayText) {
    struct Case { std::vector<uint8_t> bytes; std::string text; };
    const Case cases[] = {
        {{}, "[]"},
        {{0}, "[0]"},
        {{1, 255, 128, 129}, "[1, -1, 128, -127]"},   // 128 stays 128
        {{0, 3, 65, 66, 67}, "[0, 3, 65, 66, 67]"},
    };
    for (const auto& c : cases) EXPECT_EQ(Extension::ToString(c.bytes), c.text);
}

// The count is divided by 1024 until it fits a unit: 1023 stays in bytes, 1536 becomes 1.5 KB. The
// largest 64-bit value lies just under 16 EB and rounds up to it. The format applies to the number
// alone, and an unknown one throws.
TEST(ExtensionTest, DataUnitText) {
    struct Case { uint64_t count; const char* format; std::string text; };
    const Case cases[] = {
        {0, "", "0B"},
        {1023, "", "1023B"},
        {1024, "", "1KB"},
        {1536, ".2f", "1.50KB"},
        {1024ull * 1024 * 1024 * 5 / 2, ".1f", "2.5GB"},
        {std::numeric_limits<uint64_t>::max(), ".1f", "16.0EB"},   // as far as 64 bits reach
    };
    for (const auto& c : cases) EXPECT_EQ(Extension::GetDataUnit(c.count, c.format), c.text) << c.count;
    EXPECT_THROW(Extension::GetDataUnit(1, ".2q"), std::invalid_argument);
}

// The 64-character text fills one MD5 block exactly, which pushes the padding into a second block.
// The accented letter shows that its UTF-8 bytes are hashed.
TEST(ExtensionTest, Md5TextOfUtf8Bytes) {
    struct Case { std::string text; std::string digest; };
    const Case cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"The quick brown fox jumps over the lazy dog", "9e107d9d372bb6826bd81d3542a419d6"},
        {"\u00e9", "66ddcd97cfdeabb2f6fb8a999b4bc76f"},   // bytes c3 a9
        {std::string(64, 'x'), "c1bb4f81d892b2d57947682aeb252456"},
    };
    for (const auto& c : cases) EXPECT_EQ(Extension::ToMD5(c.text), c.digest) << c.text;
}

TEST(ExtensionTest, TypeKeywordLookup) {
    const ValueType intType = ValueKind::Int32;
    struct Case { const char* keyword; std::optional<ValueType> type; };
    const Case cases[] = {
        {"boolean", ValueKind::Boolean},
        {"char", ValueKind::Char},
        {"int", intType},
        {"byte[]", ValueType::ArrayOf(ValueKind::Byte)},
        {"int[][]", ValueType::ArrayOf(ValueType::ArrayOf(intType))},
        {"bool", std::nullopt},     // the keyword is "boolean"
        {"Int32", std::nullopt},    // case-sensitive
        {"foo[]", std::nullopt},
        {"int[]]]", std::nullopt},  // only trailing pairs make arrays
        {"[]", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(Extension::GetType(c.keyword), c.type) << c.keyword;

    // The table must work in both directions: each keyword finds its kind, and that kind names the
    // same keyword. Two keywords for one kind would fail here.
    for (const auto& [keyword, kind] : Extension::s_TypeMap) {
        EXPECT_EQ(Extension::GetType(keyword), ValueType(kind));
        EXPECT_EQ(ValueType(kind).keyword(), keyword);
    }
    std::string deep = "int";
    // The loop runs to kMaxRank inclusive and so appends one pair of brackets more than the limit.
    for (int i = 0; i <= ValueType::kMaxRank; ++i) deep += "[]";
    EXPECT_EQ(Extension::GetType(deep), std::nullopt);   // deeper than a descriptor holds: none, no failure
}

// The element name is the keyword without its last two characters, so "int[][]" loses one level
// and becomes "int[]". Nothing checks that those characters are the brackets.
TEST(ExtensionTest, ArrayKeywordParts) {
    struct Case { const char* keyword; bool isArray; const char* element; };
    const Case cases[] = {
        {"int", false, "int"},
        {"int[]", true, "int"},
        {"int[][]", true, "int[]"},
        {"a[]b", true, "a["},   // contains the brackets: the last two characters go
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Extension::IsArrayType(c.keyword), c.isArray) << c.keyword;
        EXPECT_EQ(Extension::GetElementName(c.keyword), c.element) << c.keyword;
    }
}
