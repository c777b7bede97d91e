// The body encoding: bytes per kind, texts and arrays, round trips of every kind, the raw byte
// operations and every failure with what it leaves behind.
#include "framework/network/NetworkBuffer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <typeinfo>

using namespace Framework;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using Bytes = std::vector<uint8_t>;

namespace {

ValueType ArrayOf(ValueType t) { return ValueType::ArrayOf(t); }

// The element kind is passed apart from the items, since an empty list has none to take it from.
Value Array(ValueType element, std::vector<Value> items) { return Value::MakeArray(element, std::move(items)); }

// Each row goes into a fresh buffer. Texts and arrays start with a two-byte count, which is bytes
// for a text and items for an array: "é" is one character but counts 2, and two Int16 values also
// count 2 although four bytes follow. Nested arrays repeat the count at each level.
TEST(NetworkBuffer, EncodesEveryKindBigEndian) {
    struct Case {
        Value value;
        // Left empty, the value is written as its own type. Given, the value is converted first:
        // 300 as Int16 takes two bytes, 1 × 256 + 44, instead of the four of an Int32.
        std::optional<ValueType> kind;
        Bytes bytes;
    };
    // The large UInt64 row is 2^63 + 5, beyond the signed range, so it shows that the top bit
    // survives. The later rows pin conversions that lose or invent something: 2.5 becomes 2, and a
    // null becomes zero or false.
    const Case cases[] = {
        {true, {}, {1}},
        {false, {}, {0}},
        {char16_t(u'Ω'), {}, {0x03, 0xA9}},
        {int8_t(127), {}, {0x7F}},
        {uint8_t(255), {}, {0xFF}},
        {int16_t(-2), {}, {0xFF, 0xFE}},
        {uint16_t(65535), {}, {0xFF, 0xFF}},
        {int32_t(1), {}, {0, 0, 0, 1}},
        {uint32_t(0x01020304), {}, {1, 2, 3, 4}},
        {int64_t(-1), {}, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        {uint64_t(9223372036854775813ull), {}, {0x80, 0, 0, 0, 0, 0, 0, 5}},
        {1.0f, {}, {0x3F, 0x80, 0, 0}},
        {-0.25, {}, {0xBF, 0xD0, 0, 0, 0, 0, 0, 0}},
        {"ABC", {}, {0, 3, 'A', 'B', 'C'}},
        {"", {}, {0, 0}},
        {"é", {}, {0, 2, 0xC3, 0xA9}},
        {Array(ValueKind::Int16, {int16_t(1), int16_t(2)}), {}, {0, 2, 0, 1, 0, 2}},
        {Array(ValueKind::Int32, {}), {}, {0, 0}},
        {Array(ValueKind::String, {"a", ""}), {}, {0, 2, 0, 1, 'a', 0, 0}},
        {Array(ArrayOf(ValueKind::Byte), {Array(ValueKind::Byte, {uint8_t(7)}), Array(ValueKind::Byte, {})}), {},
         {0, 2, 0, 1, 7, 0, 0}},
        // converted to the declared kind first
        {int32_t(300), ValueKind::Int16, {0x01, 0x2C}},
        {int64_t(5), ValueKind::Byte, {5}},
        {true, ValueKind::Int32, {0, 0, 0, 1}},
        {2.5, ValueKind::Int32, {0, 0, 0, 2}},   // half to even
        {Value(), ValueKind::Int32, {0, 0, 0, 0}},
        {Value(), ValueKind::Boolean, {0}},
        {Array(ValueKind::Int32, {int32_t(1), int32_t(-1)}), ArrayOf(ValueKind::Int16), {0, 2, 0, 1, 0xFF, 0xFF}},
    };
    for (const Case& c : cases) {
        NetworkBuffer b;
        b.Push(c.value, c.kind);
        EXPECT_THAT(b.bytes(), ElementsAreArray(c.bytes)) << c.value.ToString();
    }
}

// The values share one buffer, so a kind that reads a different width than it writes would also
// spoil those behind it. They sit at the edges of their ranges; the SByte ones stop at 0 and 127
// because negative ones are refused. 0xD800 is half a surrogate pair, which passes because a
// character is written as a plain 16-bit number.
TEST(NetworkBuffer, EveryKindRoundTrips) {
    const std::vector<Value> values = {
        true, char16_t(0xD800), int8_t(0), int8_t(127), uint8_t(0), uint8_t(255),
        std::numeric_limits<int16_t>::min(), std::numeric_limits<uint16_t>::max(), std::numeric_limits<int32_t>::min(),
        std::numeric_limits<uint32_t>::max(), std::numeric_limits<int64_t>::min(), std::numeric_limits<uint64_t>::max(),
        std::numeric_limits<float>::denorm_min(), std::numeric_limits<double>::infinity(), "héllo wörld 漢字",
        Array(ValueKind::Double, {1.5, -0.0}),
        Array(ArrayOf(ValueKind::String), {Array(ValueKind::String, {"x", "漢字"}), Array(ValueKind::String, {})}),
    };
    NetworkBuffer writer;
    for (const Value& v : values) writer.Push(v);
    NetworkBuffer reader;
    reader.Init(writer.bytes());
    // The bytes carry no type marks: the reader must ask for the same kinds in the same order,
    // here taken from the original values.
    for (const Value& v : values) EXPECT_EQ(reader.Pop(*v.type()), v) << v.ToString();
    EXPECT_EQ(reader.m_Index, reader.length());

    // NaN is unequal to itself, so it can't stand in the list above. Writing and then reading the
    // same buffer works because writing leaves the read position at the start.
    NetworkBuffer nan;
    nan.Push(std::numeric_limits<float>::quiet_NaN());
    EXPECT_TRUE(std::isnan(nan.Pop(ValueKind::Single).Get<float>()));
}

TEST(NetworkBuffer, ThreeValuesReadBackInOrderAndPositionEndsAtFive) {
    NetworkBuffer b;
    b.Push(true);
    b.Push(uint8_t(255));
    b.Push("A");
    NetworkBuffer r;
    r.Init(b.bytes());
    EXPECT_EQ(r.Pop(ValueKind::Boolean), Value(true));
    EXPECT_EQ(r.Pop(ValueKind::Byte), Value(uint8_t(255)));
    EXPECT_EQ(r.Pop(ValueKind::String), Value("A"));
    // One byte for the flag, one for the number and three for the text: its two-byte count and the
    // letter.
    EXPECT_EQ(r.m_Index, 5);
    EXPECT_EQ(r.length(), 5);
}

TEST(NetworkBuffer, ReadingIsLenient) {
    NetworkBuffer b;
    b.Init(Bytes{2});
    EXPECT_EQ(b.Pop(ValueKind::Boolean), Value(true));   // any non-zero byte
    // The second Init also puts the read position back to 0; the first Pop had moved it to 1.
    b.Init(Bytes{0, 3, 'a', 0xFF, 'b'});
    // The replacement character takes three bytes, so three bytes read become a text of five. The
    // literal is split because b is a hex digit and would otherwise be taken into the escape
    // before it.
    EXPECT_EQ(b.Pop(ValueKind::String), Value("a\xEF\xBF\xBD" "b"));   // a broken UTF-8 byte is replaced
}

TEST(NetworkBuffer, RawBytesAreReversedBothWays) {
    NetworkBuffer b;
    Bytes given{1, 2, 3};
    b.Add(given);
    EXPECT_THAT(given, ElementsAre(3, 2, 1));   // the caller's array is reversed too
    EXPECT_THAT(b.bytes(), ElementsAre(3, 2, 1));
    // Takes the first two stored bytes, 3 and 2, and hands them back reversed. Two raw operations
    // thus restore the order only if the same number of bytes is added and taken.
    EXPECT_THAT(b.Get(2), ElementsAre(2, 3));
    EXPECT_EQ(b.m_Index, 2);
    EXPECT_EQ(b.ToString(), "[3, 2, 1]");
    b.Clear();
    EXPECT_EQ(b.ToString(), "[]");
    EXPECT_EQ(b.m_Index, 0);
    // A negative count passes here in both directions; it is reading a text or an array that
    // refuses it.
    b.PushLength(-1);
    EXPECT_EQ(b.PopLength(), -1);
}

TEST(NetworkBuffer, WritingFailuresLeaveWhatCameBefore) {
    struct Case {
        Value value;
        std::optional<ValueType> kind;
        // A reference to the type's static description, which outlives the table.
        const std::type_info& error;
    };
    // Overflow stands for a value outside the range of its kind, mostly one step beyond: 65536 for
    // UInt16, 2^63 for Int64, 32768 bytes or items for a count. A bad cast stands for number and
    // text, which don't convert into each other. An invalid argument stands for a null without a
    // kind or as a text, although a null as a number is written as zero.
    const Case cases[] = {
        {int32_t(300), ValueKind::Byte, typeid(std::overflow_error)},
        {int32_t(-1), ValueKind::SByte, typeid(std::overflow_error)},
        {int8_t(-128), {}, typeid(std::overflow_error)},
        {int32_t(65536), ValueKind::UInt16, typeid(std::overflow_error)},
        {uint64_t(9223372036854775808ull), ValueKind::Int64, typeid(std::overflow_error)},
        {1e300, ValueKind::Int64, typeid(std::overflow_error)},
        {std::string(32768, 'a'), {}, typeid(std::overflow_error)},
        {Array(ValueKind::Byte, std::vector<Value>(32768, Value(uint8_t(1)))), {}, typeid(std::overflow_error)},
        {Array(ValueKind::SByte, {int8_t(1), int8_t(-1)}), {}, typeid(std::overflow_error)},
        {int32_t(5), ValueKind::String, typeid(std::bad_cast)},
        {"5", ValueKind::Int32, typeid(std::bad_cast)},
        {Value(), ValueKind::String, typeid(std::invalid_argument)},
        {Value(), {}, typeid(std::invalid_argument)},
    };
    for (const Case& c : cases) {
        NetworkBuffer b;
        // A byte already in place shows that a failed push takes back its own bytes and no more.
        b.Push(uint8_t(9));
        try {
            b.Push(c.value, c.kind);
            ADD_FAILURE() << "no error for " << c.value.ToString().substr(0, 20);
        } catch (const std::exception& e) {
            // Compares the exact type of the caught error, so a class derived from the expected
            // one would not pass.
            EXPECT_EQ(typeid(e), c.error) << c.value.ToString().substr(0, 20) << ": " << e.what();
        }
        // The hardest row is the SByte array {1, -1}: its second item fails when the count and the
        // first item may already be written, and these must not stay.
        EXPECT_THAT(b.bytes(), ElementsAre(9)) << c.value.ToString().substr(0, 20);
    }
}

TEST(NetworkBuffer, TextsUpTo32767BytesFit) {
    NetworkBuffer b;
    b.Push(std::string(32767, 'a'));
    EXPECT_EQ(b.length(), 2 + 32767);
    std::string twoByteCharacters;
    for (int i = 0; i < 16384; ++i) twoByteCharacters += "é";   // 16384 characters, 32768 bytes
    // The limit counts bytes: half the permitted number of characters is already one byte too many
    // when each takes two.
    EXPECT_THROW(b.Push(twoByteCharacters), std::overflow_error);
    EXPECT_EQ(b.length(), 2 + 32767);
    EXPECT_THROW(b.PushLength(32768), std::overflow_error);
}

TEST(NetworkBuffer, ReadingFailures) {
    NetworkBuffer b;
    // Three bytes are one short of an Int32, and Get(4) below asks for the same one too many.
    b.Init(Bytes{0, 0, 1});
    EXPECT_THROW(b.Pop(ValueKind::Int32), std::invalid_argument);   // past the end: the position stays
    EXPECT_EQ(b.m_Index, 0);
    EXPECT_THROW(b.Get(4), std::invalid_argument);
    EXPECT_THROW(b.Get(-1), std::invalid_argument);
    EXPECT_EQ(b.m_Index, 0);

    b.Init(Bytes{0x80});
    EXPECT_THROW(b.Pop(ValueKind::SByte), std::overflow_error);      // only 0 to 127 read
    // Unlike a read past the end, this one has taken its byte before the range check fails, so the
    // position moves on.
    EXPECT_EQ(b.m_Index, 1);

    for (const ValueType kind : {ValueType(ValueKind::String), ArrayOf(ValueKind::Int32)}) {
        // 0x80 0x00 is -32768 as a signed 16-bit count. The 0x7F 0xFF below is 32767, a valid
        // count with two bytes behind it, so that read fails as one past the end.
        b.Init(Bytes{0x80, 0x00, 1, 2});
        EXPECT_THROW(b.Pop(kind), std::overflow_error) << kind.keyword();   // negative prefix
        b.Init(Bytes{0x7F, 0xFF, 1, 2});
        EXPECT_THROW(b.Pop(kind), std::invalid_argument) << kind.keyword(); // more than there is
    }
}

TEST(NetworkBuffer, InitCopiesBytesUnchanged) {
    NetworkBuffer b;
    b.Push(int32_t(7));
    // Replaces the four bytes of the pushed number instead of adding to them, and keeps the given
    // order, which Add would reverse.
    b.Init(Bytes{5, 6});
    EXPECT_THAT(b.bytes(), ElementsAre(5, 6));
    EXPECT_EQ(b.m_Index, 0);
    b.Init({});
    EXPECT_EQ(b.length(), 0);
}

}  // namespace
