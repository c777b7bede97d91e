// The engine's UTF-8/UTF-16, MD5 and type-name helpers: what the framework and the game rely on them for.
#include "platform/core/Md5.h"
#include "platform/core/TypeName.h"
#include "platform/core/Utf.h"

#include <gtest/gtest.h>

#include <string>

using namespace Engine;

namespace {

const std::string kReplacement = "\xEF\xBF\xBD";

TEST(UtfTest, ConvertsBothWaysAndReplacesWhatIsBroken) {
    EXPECT_EQ(Utf::ToUtf16("a\xC3\xA9\xF0\x9F\x98\x80"), (std::u16string{u'a', 0x00E9, 0xD83D, 0xDE00}));
    EXPECT_EQ(Utf::ToUtf8(std::u16string{u'a', 0x00E9, 0xD83D, 0xDE00}), "a\xC3\xA9\xF0\x9F\x98\x80");
    // Lone surrogates, leading or trailing, become U+FFFD; a pair stays one character.
    EXPECT_EQ(Utf::ToUtf8(std::u16string{0xD83D}), kReplacement);
    EXPECT_EQ(Utf::ToUtf8(std::u16string{0xDE00, u'x'}), kReplacement + "x");
    EXPECT_EQ(Utf::ToUtf8(std::u16string{0xD83D, u'x'}), kReplacement + "x");
    // Invalid UTF-8: a stray continuation byte and a cut-off sequence.
    EXPECT_FALSE(Utf::IsValid("a\x80" "b"));
    EXPECT_EQ(Utf::ReplaceInvalid("a\x80" "b"), "a" + kReplacement + "b");
    EXPECT_EQ(Utf::ToUtf16("\xE4\xB8"), std::u16string{0xFFFD});
    EXPECT_TRUE(Utf::IsValid("\xE9\x87\x91\xE5\xB8\x81"));
}

TEST(UtfTest, CutsByUtf16UnitsWithoutSplittingAPair) {
    const std::string text = "ab\xF0\x9F\x98\x80" "c";   // a, b, one pair, c: five units
    EXPECT_EQ(Utf::Utf16Length(text), 5u);
    struct Case {
        size_t units;
        std::string kept;
    };
    const Case cases[] = {{0, ""}, {2, "ab"}, {3, "ab"}, {4, "ab\xF0\x9F\x98\x80"}, {5, text}, {9, text}};
    for (const Case& c : cases) EXPECT_EQ(Utf::KeepUtf16Units(text, c.units), c.kept) << c.units << " units";
}

TEST(UtfTest, LowerCasesEveryScriptAndKeepsBadBytes) {
    struct Case {
        std::string text, lower;
    };
    const Case cases[] = {
        {"HTTP://Example.COM/A.txt", "http://example.com/a.txt"},
        {"\xC3\x89t\xC3\xA9", "\xC3\xA9t\xC3\xA9"},                     // Été: É to é, é stays
        {"\xCE\xA3\xCE\x91", "\xCF\x83\xCE\xB1"},                       // ΣΑ to σα
        {"\xD0\x96", "\xD0\xB6"},                                       // Ж to ж
        {"\xE4\xB8\xAD\xF0\x9F\x98\x80", "\xE4\xB8\xAD\xF0\x9F\x98\x80"},     // no case: as it is
        {"A\x80" "B\xE4\xB8", "a\x80" "b\xE4\xB8"},                         // bad bytes stay as they are
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(Utf::ToLower(c.text), c.lower) << c.text;
}

TEST(Md5Test, KnownDigests) {
    EXPECT_EQ(Md5Hex(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(Md5Hex("abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(Md5Hex(std::string("a\0b", 3)), Md5Hex(std::string("a\0b", 3)));
    EXPECT_NE(Md5Hex(std::string("a\0b", 3)), Md5Hex("a"));
}

}  // namespace

namespace typenames {
struct Plain {};
template <class T> struct Holder {};
}  // namespace typenames

TEST(TypeNameTest, ShortNamesDropTheClassNamespacesAndKeepTemplateArguments) {
    EXPECT_EQ(TypeName(typeid(typenames::Plain)), "typenames::Plain");
    EXPECT_EQ(ShortTypeName(typeid(typenames::Plain)), "Plain");
    EXPECT_EQ(ShortTypeName(typeid(typenames::Holder<typenames::Plain>)), "Holder<typenames::Plain>");
    EXPECT_EQ(ShortTypeName(typeid(int)), "int");
}
