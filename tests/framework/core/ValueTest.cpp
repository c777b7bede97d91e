/*
 * Pins down how a Value carries its kind and how that kind governs equality, hashing, reading and
 * text. Small tables of cases are run in loops, with the value's text in most failure messages to
 * tell which row broke. The tests share no state and can run in any order. Arrays are built
 * through MakeArray, which checks each item against the declared element type, and ValueType
 * describes nesting by rank and scalar kind.
 */
#include "framework/core/Value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <unordered_set>

using Framework::Value;
using Framework::ValueKind;
using Framework::ValueType;

TEST(ValueTest, HoldingTypesMapToTheirKinds) {
    struct Case { Value value; ValueKind kind; };
    // The C++ type of each literal picks the kind, so the suffixes matter: 5 is Int32, 5u is
    // UInt32. 5LL and int64_t{5} can be distinct C++ types of the same width, and both must land
    // on Int64.
    const Case cases[] = {
        {Value(true), ValueKind::Boolean},         {Value(u'x'), ValueKind::Char},
        {Value(int8_t{-1}), ValueKind::SByte},     {Value(uint8_t{1}), ValueKind::Byte},
        {Value(int16_t{1}), ValueKind::Int16},     {Value(uint16_t{1}), ValueKind::UInt16},
        {Value(5), ValueKind::Int32},              {Value(5u), ValueKind::UInt32},
        {Value(5LL), ValueKind::Int64},            {Value(int64_t{5}), ValueKind::Int64},
        {Value(5ULL), ValueKind::UInt64},          {Value(1.f), ValueKind::Single},
        {Value(1.0), ValueKind::Double},           {Value("text"), ValueKind::String},
    };
    for (const auto& c : cases) {
        // ASSERT leaves the test here, so the dereference below is never reached with an empty
        // type.
        ASSERT_TRUE(c.value.type()) << c.value.ToString();
        EXPECT_EQ(*c.value.type(), ValueType(c.kind)) << c.value.ToString();
    }
    EXPECT_FALSE(Value().type());
}

TEST(ValueTest, EqualityAndHashAreKindAware) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case { Value a, b; bool equal; };
    // NaN and -NaN, like 0.0 and -0.0, differ in their bits. They must still compare equal and
    // hash alike, so neither operation can work on the raw bits alone.
    const Case cases[] = {
        {Value(5), Value(5), true},
        {Value(5), Value(int64_t{5}), false},   // same number, different kinds
        {Value(5), Value("5"), false},
        {Value(5), Value(), false},
        {Value(), Value(), true},
        {Value(nan), Value(-nan), true},        // NaN finds itself as a key
        {Value(0.0), Value(-0.0), true},
        {Value(1.f), Value(1.0), false},
        {Value::MakeArray(ValueKind::Int32, {1, 2}), Value::MakeArray(ValueKind::Int32, {1, 2}), true},
        {Value::MakeArray(ValueKind::Int32, {1, 2}), Value::MakeArray(ValueKind::Int32, {2, 1}), false},
        {Value::MakeArray(ValueKind::Int32), Value::MakeArray(ValueKind::Int64), false},   // empty, other element type
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.a == c.b, c.equal) << c.a.ToString() << " vs " << c.b.ToString();
        if (c.equal) {
            // Equal values must hash alike or hashed containers lose them. Unequal values may
            // collide, so nothing is asked of their hashes.
            EXPECT_EQ(c.a.Hash(), c.b.Hash()) << c.a.ToString();
        }
    }

    // Lookup uses both hash and equality, so a key is found only under its own kind: the Int32 5
    // does not answer for the Int64 or UInt32 5.
    std::unordered_set<Value> keys{Value(5), Value("5")};
    EXPECT_TRUE(keys.contains(Value(5)));
    EXPECT_FALSE(keys.contains(Value(int64_t{5})));
    EXPECT_FALSE(keys.contains(Value(5u)));
}

TEST(ValueTest, ArraysNestAndKeepTheirElementType) {
    const ValueType intArray = ValueType::ArrayOf(ValueKind::Int32);
    const Value inner = Value::MakeArray(ValueKind::Int32, {1, 2});
    // The second item is empty but still has the type Int32 array, so it is accepted beside inner.
    const Value outer = Value::MakeArray(intArray, {inner, Value::MakeArray(ValueKind::Int32)});

    ASSERT_TRUE(outer.type());
    EXPECT_EQ(outer.type()->rank(), 2);
    EXPECT_EQ(outer.type()->scalarKind(), ValueKind::Int32);
    EXPECT_EQ(outer.type()->elementType(), intArray);
    EXPECT_EQ(outer.array().items.at(0), inner);
    EXPECT_EQ(outer.ToString(), "[[1, 2], []]");

    // Items must already have the element type: an Int64 2 is rejected, not narrowed to Int32, and
    // a none does not pass as a String.
    EXPECT_THROW(Value::MakeArray(ValueKind::Int32, {1, int64_t{2}}), std::invalid_argument);
    EXPECT_THROW(Value::MakeArray(ValueKind::String, {Value()}), std::invalid_argument);
    // A scalar type has rank 0 and so no element type to return.
    EXPECT_THROW(ValueType(ValueKind::Int32).elementType(), std::logic_error);
}

TEST(ValueTest, ReadingAnotherKindThrowsBadCast) {
    // The number 7 would fit an Int32, yet reading does not convert. TryGet reports the mismatch
    // as a null pointer, Get as an exception.
    const Value v(int64_t{7});
    EXPECT_EQ(v.Get<int64_t>(), 7);
    EXPECT_EQ(v.TryGet<int32_t>(), nullptr);
    EXPECT_THROW(v.Get<int32_t>(), std::bad_cast);
    EXPECT_THROW(Value().array(), std::bad_cast);
}

TEST(ValueTest, TextForms) {
    struct Case { Value value; std::string text; };
    const Case cases[] = {
        {Value(), ""},
        {Value(false), "false"},
        {Value(int8_t{-5}), "-5"},      // a number, not a character
        {Value(uint8_t{200}), "200"},
        {Value(u'\u00e9'), "\u00e9"},    // one UTF-16 unit, written as UTF-8
        {Value(char16_t{0xD800}), "\uFFFD"},   // a lone surrogate
        {Value(0.1), "0.1"},
        {Value("h\u00e9"), "h\u00e9"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.value.ToString(), c.text);
}

TEST(ValueTest, TypeKeywords) {
    ValueType t = ValueKind::UInt64;
    EXPECT_EQ(t.keyword(), "ulong");
    t = ValueType::ArrayOf(ValueType::ArrayOf(ValueKind::Boolean));
    EXPECT_EQ(t.keyword(), "boolean[][]");
    // t already has rank 2, so the loop adds just enough levels to reach kMaxRank. The next
    // ArrayOf is then the first one past the limit, whatever that limit is.
    for (int i = t.rank(); i < ValueType::kMaxRank; ++i) t = ValueType::ArrayOf(t);
    EXPECT_THROW(ValueType::ArrayOf(t), std::overflow_error);
}
