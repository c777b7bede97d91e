// Value::ConvertTo: what converts to each kind, what overflows, and what is no conversion at all.
#include "framework/core/Value.h"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>
#include <typeinfo>

using Framework::Value;
using Framework::ValueKind;
using Framework::ValueType;

// Walks pairs on either side of each limit, because a range check tends to go wrong by one. 200
// fits a Byte and 256 does not; -128 fits an SByte and -129 does not; 65535 fits a Char and 65536
// does not.
TEST(ValueConversionTest, NumbersThatFitConvertAndOthersOverflow) {
    struct Case {
        Value from;
        ValueType to;
        // A none here marks the overflow cases, so a conversion whose right result is none could
        // not be listed in this table.
        Value expected;   // none: std::overflow_error
    };
    // Doubles are rounded before the range check, which is why -0.5 becomes 0 and fits the
    // unsigned Byte. A Char counts as its unsigned code unit, so 0xFFFF is 65535 and too large for
    // an Int16, whose limit is 32767. A none converts to the target's zero, false or empty array.
    // Arrays convert item by item, and one item out of range (300 as a Byte) fails the whole
    // array.
    const Case cases[] = {
        {int64_t{200}, ValueKind::Byte, uint8_t{200}},
        {int64_t{256}, ValueKind::Byte, {}},
        {int32_t{-1}, ValueKind::UInt32, {}},
        {uint64_t{std::numeric_limits<uint64_t>::max()}, ValueKind::Int64, {}},
        {uint64_t{9223372036854775807ull}, ValueKind::Int64, int64_t{9223372036854775807ll}},
        {int16_t{-128}, ValueKind::SByte, int8_t{-128}},
        {int16_t{-129}, ValueKind::SByte, {}},
        {uint32_t{65535}, ValueKind::Char, char16_t{0xFFFF}},
        {uint32_t{65536}, ValueKind::Char, {}},
        {char16_t{u'A'}, ValueKind::Int32, int32_t{65}},
        {char16_t{0xFFFF}, ValueKind::Int16, {}},
        {true, ValueKind::UInt64, uint64_t{1}},
        {2.5, ValueKind::Int32, int32_t{2}},      // half to even
        {3.5f, ValueKind::Int32, int32_t{4}},
        {-0.5, ValueKind::Byte, uint8_t{0}},
        {1e10, ValueKind::Int32, {}},
        {9223372036854775808.0, ValueKind::Int64, {}},   // 2^63: one past the largest
        {18446744073709551616.0, ValueKind::UInt64, {}}, // 2^64
        {std::numeric_limits<double>::quiet_NaN(), ValueKind::Int64, {}},
        {int32_t{3}, ValueKind::Double, 3.0},
        {uint64_t{1} << 40, ValueKind::Single, 1099511627776.f},
        {1.5, ValueKind::Single, 1.5f},
        {int32_t{0}, ValueKind::Boolean, false},
        {int64_t{-7}, ValueKind::Boolean, true},
        {0.25, ValueKind::Boolean, true},
        {Value(), ValueKind::Int32, int32_t{0}},
        {Value(), ValueKind::Boolean, false},
        {Value(), ValueKind::Char, char16_t{0}},
        {Value(), ValueType::ArrayOf(ValueKind::Int16), Value::MakeArray(ValueKind::Int16)},
        {"same", ValueKind::String, "same"},
        {Value::MakeArray(ValueKind::Int32, {int32_t{1}, int32_t{300}}), ValueType::ArrayOf(ValueKind::Int16),
         Value::MakeArray(ValueKind::Int16, {int16_t{1}, int16_t{300}})},
        {Value::MakeArray(ValueKind::Int32, {int32_t{1}, int32_t{300}}), ValueType::ArrayOf(ValueKind::Byte), {}},
    };
    for (const Case& c : cases) {
        const std::string what = c.from.ToString() + " to " + c.to.keyword();
        if (c.expected.isNone()) {
            EXPECT_THROW(c.from.ConvertTo(c.to), std::overflow_error) << what;
        } else {
            // Value equality also compares kinds, so this catches a right number left in the wrong
            // kind.
            EXPECT_EQ(c.from.ConvertTo(c.to), c.expected) << what;
        }
    }
}

// These pairs fail whatever the value is, so the error must not be std::overflow_error. Text is
// not parsed ("5" gives no Int32), and numbers are not formatted into text. A none has no String
// form to fall back on, which is reported as std::invalid_argument rather than std::bad_cast.
TEST(ValueConversionTest, TextsCharsAndArraysConvertOnlyWhereTheyMeanTheSame) {
    struct Case {
        Value from;
        ValueType to;
        // A typeid result lives until the program ends, so keeping a reference to it in the table
        // is valid.
        const std::type_info& error;
    };
    const Case cases[] = {
        {int32_t{5}, ValueKind::String, typeid(std::bad_cast)},
        {"5", ValueKind::Int32, typeid(std::bad_cast)},
        {"true", ValueKind::Boolean, typeid(std::bad_cast)},
        {Value(), ValueKind::String, typeid(std::invalid_argument)},
        {char16_t{u'x'}, ValueKind::Boolean, typeid(std::bad_cast)},
        {char16_t{u'x'}, ValueKind::Double, typeid(std::bad_cast)},
        {1.0, ValueKind::Char, typeid(std::bad_cast)},
        {true, ValueKind::Char, typeid(std::bad_cast)},
        {int32_t{1}, ValueType::ArrayOf(ValueKind::Int32), typeid(std::bad_cast)},
        {Value::MakeArray(ValueKind::Int32), ValueKind::Int32, typeid(std::bad_cast)},
    };
    // EXPECT_THROW needs its exception type at compile time; here the type comes from the table,
    // so the throw is caught by hand.
    for (const Case& c : cases) {
        try {
            (void)c.from.ConvertTo(c.to);
            // Reached when nothing was thrown. It records the failure without leaving the test, so
            // the remaining cases still run.
            ADD_FAILURE() << c.from.ToString() << " converted to " << c.to.keyword();
        } catch (const std::exception& e) {
            // typeid on a reference to a polymorphic class gives the thrown object's own type, so
            // a class derived from the expected one would not pass.
            EXPECT_EQ(typeid(e), c.error) << c.from.ToString() << " to " << c.to.keyword() << ": " << e.what();
        }
    }
}
