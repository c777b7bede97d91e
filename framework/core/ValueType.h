// The value kinds that type keywords, network bodies and data-table fields share, and the type
// descriptor built on them: a scalar kind, or arrays of it nested to any depth ("int[][]").
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace Framework {

// The thirteen scalar kinds, in the order the network encoding lists them.
enum class ValueKind : uint8_t {
    Boolean,   // "boolean"
    Char,      // "char": one UTF-16 code unit
    SByte,     // "sbyte"
    Byte,      // "byte"
    Int16,     // "short"
    UInt16,    // "ushort"
    Int32,     // "int"
    UInt32,    // "uint"
    Int64,     // "long"
    UInt64,    // "ulong"
    Single,    // "float"
    Double,    // "double"
    String,    // "string": UTF-8 text
};

inline constexpr size_t kValueKindCount = 13;

class ValueType {
public:
    static constexpr int kMaxRank = 255;   // array nesting depth a descriptor can hold

    // --- Construction ----------------------------------------------------------------------
    constexpr ValueType(ValueKind kind) : m_Kind(kind) {}        // a scalar type
    static ValueType ArrayOf(ValueType element);                 // throws std::overflow_error past kMaxRank

    // --- Shape -----------------------------------------------------------------------------
    constexpr ValueKind scalarKind() const { return m_Kind; }    // the kind of the innermost elements
    constexpr int rank() const { return m_Rank; }                // 0 for a scalar, 2 for "int[][]"
    constexpr bool isArray() const { return m_Rank > 0; }
    ValueType elementType() const;                               // one level less; throws std::logic_error on a scalar

    // --- Keywords --------------------------------------------------------------------------
    static constexpr std::string_view Keyword(ValueKind kind) { return kKeywords[static_cast<size_t>(kind)]; }
    std::string keyword() const;                                 // "int[][]"

    friend constexpr bool operator==(ValueType, ValueType) = default;
    size_t Hash() const { return static_cast<size_t>(m_Kind) * 257u + m_Rank; }

private:
    constexpr ValueType(ValueKind kind, uint8_t rank) : m_Kind(kind), m_Rank(rank) {}

    static constexpr std::array<std::string_view, kValueKindCount> kKeywords{
        "boolean", "char", "sbyte", "byte", "short", "ushort", "int", "uint", "long", "ulong", "float", "double", "string"};

    ValueKind m_Kind;
    uint8_t m_Rank = 0;   // array nesting depth
};

}  // namespace Framework

template <>
struct std::hash<Framework::ValueType> {
    size_t operator()(Framework::ValueType t) const noexcept { return t.Hash(); }
};
