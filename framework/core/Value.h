// One value of the shared value kinds, or none: what a network body carries, what a data-table
// field holds, what a type keyword names. Equality and hashing are kind-aware: 5 as an int and 5 as
// a long are different values, as are 5 and "5".
#pragma once

#include "framework/core/ValueType.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <variant>
#include <vector>

namespace Framework {

class Value;

namespace detail {
// The C++ type that holds each scalar kind; integer types map by width and signedness.
template <class T, class = void> struct ValueKindOf { static constexpr bool known = false; };
template <> struct ValueKindOf<bool> { static constexpr bool known = true; static constexpr ValueKind kind = ValueKind::Boolean; };
template <> struct ValueKindOf<char16_t> { static constexpr bool known = true; static constexpr ValueKind kind = ValueKind::Char; };
template <> struct ValueKindOf<float> { static constexpr bool known = true; static constexpr ValueKind kind = ValueKind::Single; };
template <> struct ValueKindOf<double> { static constexpr bool known = true; static constexpr ValueKind kind = ValueKind::Double; };
template <> struct ValueKindOf<std::string> { static constexpr bool known = true; static constexpr ValueKind kind = ValueKind::String; };
template <class T>
struct ValueKindOf<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char> &&
                                       !std::is_same_v<T, char16_t> && !std::is_same_v<T, char32_t> &&
                                       !std::is_same_v<T, wchar_t> && !std::is_same_v<T, char8_t>>> {
    static constexpr bool known = true;
    static constexpr ValueKind kind = std::is_signed_v<T>
        ? (sizeof(T) == 1 ? ValueKind::SByte : sizeof(T) == 2 ? ValueKind::Int16 : sizeof(T) == 4 ? ValueKind::Int32 : ValueKind::Int64)
        : (sizeof(T) == 1 ? ValueKind::Byte : sizeof(T) == 2 ? ValueKind::UInt16 : sizeof(T) == 4 ? ValueKind::UInt32 : ValueKind::UInt64);
};

// Position of a kind in Value's storage: none comes first.
constexpr size_t StorageIndex(ValueKind kind) { return static_cast<size_t>(kind) + 1; }

template <class T>
concept ScalarValue = ValueKindOf<std::remove_cvref_t<T>>::known && !std::is_same_v<std::remove_cvref_t<T>, std::string>;
}  // namespace detail

class Value {
public:
    // Elements of one type, in order. Every element has exactly `elementType`.
    struct Array {
        ValueType elementType;
        std::vector<Value> items;
        friend bool operator==(const Array&, const Array&) = default;
    };

    // --- Construction ----------------------------------------------------------------------
    Value() = default;                                           // none
    template <detail::ScalarValue T>
    Value(T v) : m_Data(std::in_place_index<detail::StorageIndex(detail::ValueKindOf<T>::kind)>, Stored<T>(v)) {}
    Value(std::string text) : m_Data(std::in_place_index<detail::StorageIndex(ValueKind::String)>, std::move(text)) {}
    Value(std::string_view text) : Value(std::string(text)) {}
    Value(const char* text) : Value(std::string(text)) {}
    Value(char) = delete;                                        // say char16_t (one UTF-16 unit) or a text
    // Throws std::invalid_argument if an item is not of `elementType`.
    static Value MakeArray(ValueType elementType, std::vector<Value> items = {});

    // --- Kind ------------------------------------------------------------------------------
    bool isNone() const { return m_Data.index() == 0; }
    std::optional<ValueType> type() const;                       // none for none

    // --- Reading ---------------------------------------------------------------------------
    // T is the holding type of a scalar kind (int32_t, std::string, ...) or Value::Array.
    template <class T> bool Is() const { return std::holds_alternative<T>(m_Data); }
    template <class T> const T* TryGet() const { return std::get_if<T>(&m_Data); }
    template <class T> const T& Get() const;                     // throws std::bad_cast on another kind
    const Array& array() const { return Get<Array>(); }

    // --- Conversion ------------------------------------------------------------------------
    // This value as `type`, range-checked: an integer (or char, or whole float) that fits the
    // target converts, one that does not throws std::overflow_error; true and false are 1 and 0,
    // and any number but 0 is true. None converts to zero or false, and to a text not at all
    // (std::invalid_argument). Text converts only to text and back (std::bad_cast otherwise), as
    // do chars to anything but integers. Arrays convert element by element.
    Value ConvertTo(ValueType type) const;

    // --- Comparison and text ---------------------------------------------------------------
    // Same type and same content. Floats: NaN equals NaN, -0 equals +0, so hashing stays consistent.
    friend bool operator==(const Value& a, const Value& b);
    size_t Hash() const;
    std::string ToString() const;                                // "5", "abc", "true", "[1, 2]"; none is empty

private:
    using Data = std::variant<std::monostate, bool, char16_t, int8_t, uint8_t, int16_t, uint16_t, int32_t, uint32_t,
                              int64_t, uint64_t, float, double, std::string, Array>;
    template <class T>
    using Stored = std::variant_alternative_t<detail::StorageIndex(detail::ValueKindOf<T>::kind), Data>;

    Data m_Data;
};

template <class T>
const T& Value::Get() const {
    if (const T* v = TryGet<T>()) return *v;
    throw std::bad_cast();
}

}  // namespace Framework

template <>
struct std::hash<Framework::Value> {
    size_t operator()(const Framework::Value& v) const noexcept { return v.Hash(); }
};
