// Value::ConvertTo: the range-checked conversions between the value kinds.
#include "framework/core/Value.h"

#include <cmath>
#include <limits>
#include <stdexcept>
#include <utility>

namespace Framework {

namespace {

[[noreturn]] void Overflow(const Value& v, ValueType to) {
    throw std::overflow_error("Value " + v.ToString() + " does not fit " + to.keyword());
}

// Calls f with the value when it holds an integer of any width and sign; false otherwise.
template <class F>
bool VisitInteger(const Value& v, F&& f) {
    // The comma discards what f returns: true means that an integer was found, not that it fitted.
    // Bool and char16_t do not count as integers here, so callers handle them separately.
    if (const int8_t* p = v.TryGet<int8_t>()) return f(*p), true;
    if (const uint8_t* p = v.TryGet<uint8_t>()) return f(*p), true;
    if (const int16_t* p = v.TryGet<int16_t>()) return f(*p), true;
    if (const uint16_t* p = v.TryGet<uint16_t>()) return f(*p), true;
    if (const int32_t* p = v.TryGet<int32_t>()) return f(*p), true;
    if (const uint32_t* p = v.TryGet<uint32_t>()) return f(*p), true;
    if (const int64_t* p = v.TryGet<int64_t>()) return f(*p), true;
    if (const uint64_t* p = v.TryGet<uint64_t>()) return f(*p), true;
    return false;
}

bool IsFloat(const Value& v) { return v.Is<float>() || v.Is<double>(); }
// A float widens to double exactly, so the checks on either kind can be done in double.
double FloatOf(const Value& v) { return v.Is<double>() ? v.Get<double>() : v.Get<float>(); }

template <class Target>
Value ToInteger(const Value& v, ValueType to) {
    bool fits = false;
    Target result{};
    auto take = [&](auto n) {
        // std::in_range compares the mathematical values, so -1 does not fit an unsigned target,
        // where a plain comparison could convert it to a huge number. 300 does not fit a byte and
        // leaves fits false.
        if ((fits = std::in_range<Target>(n))) result = static_cast<Target>(n);
    };
    if (v.isNone()) return Value(Target{});
    if (const bool* b = v.TryGet<bool>()) return Value(static_cast<Target>(*b ? 1 : 0));
    // std::in_range does not accept character types, hence the cast to the integer of the same
    // width.
    if (const char16_t* c = v.TryGet<char16_t>()) take(static_cast<uint16_t>(*c));
    else if (IsFloat(v)) {
        // Half to even, then the range; 2^63 and 2^64 are exact doubles just past the largest values.
        const double d = std::nearbyint(FloatOf(v));
        // The first value too large, computed without converting the maximum itself, which for 64
        // bits has no exact double. For int8_t it is 128, the negated minimum; for uint8_t it is 2
        // * (127 + 1) = 256.
        const double past = std::is_signed_v<Target> ? -static_cast<double>(std::numeric_limits<Target>::min())
                                                     : 2.0 * (static_cast<double>(std::numeric_limits<Target>::max() / 2) + 1.0);
        // Written as a negated test so that NaN, which fails both comparisons, overflows as well.
        // The check follows the rounding: 127.4 becomes 127 and fits int8_t, 127.5 becomes 128 and
        // does not. It must precede the cast, which is undefined for a value out of range.
        if (!(d >= static_cast<double>(std::numeric_limits<Target>::min()) && d < past)) Overflow(v, to);
        return Value(static_cast<Target>(d));
    } else if (!VisitInteger(v, take)) throw std::bad_cast();   // text
    if (!fits) Overflow(v, to);
    return Value(result);
}

template <class F>
Value ToFloat(const Value& v) {
    if (v.isNone()) return Value(F(0));
    if (IsFloat(v)) return Value(static_cast<F>(FloatOf(v)));
    if (const bool* b = v.TryGet<bool>()) return Value(F(*b ? 1 : 0));
    F result{};
    // The widest integer is far below the largest float, so no range check is needed, though a
    // large integer can lose low digits.
    if (!VisitInteger(v, [&](auto n) { result = static_cast<F>(n); })) throw std::bad_cast();   // text, char
    return Value(result);
}

Value ToBoolean(const Value& v) {
    if (v.isNone()) return Value(false);
    if (const bool* b = v.TryGet<bool>()) return Value(*b);
    // Not rounded first: 0.4 is true here, yet converts to the integer 0. NaN is true as well.
    if (IsFloat(v)) return Value(FloatOf(v) != 0.0);
    bool result = false;
    if (!VisitInteger(v, [&](auto n) { result = n != 0; })) throw std::bad_cast();   // text, char
    return Value(result);
}

Value ToChar(const Value& v, ValueType to) {
    if (v.isNone()) return Value(char16_t(0));
    if (const char16_t* c = v.TryGet<char16_t>()) return Value(*c);
    // ToInteger would accept bools and floats, so they must be turned away before it is called.
    if (v.Is<bool>() || IsFloat(v) || v.Is<std::string>()) throw std::bad_cast();
    // Goes through uint16_t for the range check: 65 becomes 'A', while -1 and 65536 overflow.
    // Passing the char type on makes the error name char instead of ushort. A surrogate is
    // accepted, as this is one code unit.
    return Value(static_cast<char16_t>(ToInteger<uint16_t>(v, to).Get<uint16_t>()));
}

}  // namespace

Value Value::ConvertTo(ValueType type) const {
    if (type.isArray()) {
        // None becomes an empty array of the wanted type.
        if (isNone()) return MakeArray(type.elementType());
        const Array& from = Get<Array>();   // a scalar is no array: std::bad_cast
        const ValueType element = type.elementType();
        if (from.elementType == element) return *this;
        std::vector<Value> items;
        items.reserve(from.items.size());
        // Nested arrays recurse: for int[][] to long[][], each item is itself converted to long[].
        // An item that cannot convert throws out of the whole call and leaves this value
        // unchanged. An empty array has nothing to refuse, so it converts to whatever array type
        // is asked for.
        for (const Value& item : from.items) items.push_back(item.ConvertTo(element));
        return MakeArray(element, std::move(items));
    }
    // From here on the value is none or a scalar, which is what the helpers count on when they
    // take the remaining case for text or char.
    if (Is<Array>()) throw std::bad_cast();
    switch (type.scalarKind()) {
        case ValueKind::Boolean: return ToBoolean(*this);
        case ValueKind::Char: return ToChar(*this, type);
        case ValueKind::SByte: return ToInteger<int8_t>(*this, type);
        case ValueKind::Byte: return ToInteger<uint8_t>(*this, type);
        case ValueKind::Int16: return ToInteger<int16_t>(*this, type);
        case ValueKind::UInt16: return ToInteger<uint16_t>(*this, type);
        case ValueKind::Int32: return ToInteger<int32_t>(*this, type);
        case ValueKind::UInt32: return ToInteger<uint32_t>(*this, type);
        case ValueKind::Int64: return ToInteger<int64_t>(*this, type);
        case ValueKind::UInt64: return ToInteger<uint64_t>(*this, type);
        case ValueKind::Single: return ToFloat<float>(*this);
        case ValueKind::Double: return ToFloat<double>(*this);
        case ValueKind::String:
            if (isNone()) throw std::invalid_argument("Value: a missing text");
            if (!Is<std::string>()) throw std::bad_cast();
            return *this;
    }
    // Reached only if the kind is none of the enumerators; the result is then none.
    return {};
}

}  // namespace Framework
