// The body of one network message: values appended one after another in the wire encoding (Push)
// and read back in the same order (Pop). Every multi-byte value is big-endian; texts are UTF-8
// behind a signed 16-bit byte count, arrays their elements behind a signed 16-bit element count.
// There are no tags: only the reader's knowledge of the kinds in order makes a body readable.
//
//   Framework::NetworkBuffer b;
//   b.Push(int32_t{1});                       // 00 00 00 01
//   b.Push(Framework::Value("ABC"));          // 00 03 41 42 43
//   b.Pop(Framework::ValueKind::Int32);       // 1 (after Init with the bytes)
#pragma once

#include "framework/core/Value.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <type_traits>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace Framework {

class NetworkBuffer {
public:
    static constexpr ValueKind TYPE_SIZE = ValueKind::Int16;   // the kind of every length prefix

    // --- Content ---------------------------------------------------------------------------
    int32_t length() const { return static_cast<int32_t>(m_BufferList.size()); }   // all bytes held
    std::vector<uint8_t> bytes() const { return m_BufferList; }                      // a copy, in wire order
    std::span<const uint8_t> view() const { return m_BufferList; }                   // the same, without copying
    void Init(std::span<const uint8_t> bytes);   // Clear, then append the bytes unchanged; empty: none
    void Clear();                                // no bytes, read position 0
    void Reserve(size_t bytes) { m_BufferList.reserve(bytes); }

    // --- Values ----------------------------------------------------------------------------
    // Appends the value converted to `kind` (its own kind when none is given). Throws, with
    // nothing of the value written: std::overflow_error when it does not fit (a text over 32767
    // UTF-8 bytes, an array over 32767 elements, 300 as a byte, a negative sbyte), std::bad_cast
    // for a text kind given no text, std::invalid_argument for a missing text, or for neither a
    // value nor a kind.
    void Push(const Value& value, std::optional<ValueType> kind = std::nullopt);
    // Reads one value of `kind` at the read position. Throws std::invalid_argument past the end
    // (the position stays), std::overflow_error for an sbyte above 127 (the position has moved)
    // and for a negative length prefix.
    Value Pop(ValueType kind);

    // Typed arrays of one fixed-size kind, for messages that know their fields: the same bytes as
    // Push and Pop of a Value array of T, without a Value per element.
    template <detail::ScalarValue T> void PushArray(std::span<const T> items);
    template <detail::ScalarValue T> std::vector<T> PopArray();

    // --- Length prefixes -------------------------------------------------------------------
    void PushLength(int32_t length);             // std::overflow_error outside the signed 16-bit range
    int32_t PopLength();

    // --- Raw bytes -------------------------------------------------------------------------
    void Add(std::span<uint8_t> bytes);          // appends them last byte first; the span is left reversed too
    std::vector<uint8_t> Get(int32_t count);     // takes count bytes, returned last byte first
    int32_t m_Index = 0;                         // read position: the next byte Get and Pop take

    std::string ToString() const;                // "[0, 3, 65, 66, 67]"

private:
    void PushScalar(const Value& value, ValueKind kind);   // value already of `kind`
    void PushArray(const Value::Array& array, ValueType elementType);
    Value PopScalar(ValueKind kind);
    void Need(int32_t count) const;                // std::invalid_argument unless count bytes remain
    template <class T> T ReadBigEndian();
    template <class T> void PopAll(int32_t count, std::vector<Value>& items);   // one fixed-size kind, no checks per value
    template <class T> void WriteBigEndian(T value);

    template <class U>
    static U BigEndian(U bits) {   // from or to the host's little-endian order
        if constexpr (sizeof(U) == 2) return __builtin_bswap16(bits);
        else if constexpr (sizeof(U) == 4) return __builtin_bswap32(bits);
        else if constexpr (sizeof(U) == 8) return __builtin_bswap64(bits);
        else return bits;
    }
    // One value's big-endian bytes, written to or read from `p`.
    template <class T>
    static void WireBytes(T v, uint8_t* p) {
        using U = std::make_unsigned_t<std::conditional_t<std::is_floating_point_v<T>, std::conditional_t<sizeof(T) == 4, int32_t, int64_t>,
                                                          std::conditional_t<std::is_same_v<T, bool>, uint8_t, T>>>;
        U bits = std::is_same_v<T, bool> ? static_cast<U>(v ? 1 : 0) : std::bit_cast<U>(v);
        bits = BigEndian(bits);
        std::memcpy(p, &bits, sizeof(U));
    }
    template <class T>
    static T FromWireBytes(const uint8_t* p) {
        using U = std::make_unsigned_t<std::conditional_t<std::is_floating_point_v<T>, std::conditional_t<sizeof(T) == 4, int32_t, int64_t>,
                                                          std::conditional_t<std::is_same_v<T, bool>, uint8_t, T>>>;
        U bits;
        std::memcpy(&bits, p, sizeof(U));
        bits = BigEndian(bits);
        if constexpr (std::is_same_v<T, bool>) return bits != 0;
        else return std::bit_cast<T>(bits);
    }

    std::vector<uint8_t> m_BufferList;           // every byte of the body, in wire order
};

template <detail::ScalarValue T>
void NetworkBuffer::PushArray(std::span<const T> items) {
    PushLength(static_cast<int32_t>(std::min<size_t>(items.size(), 32768)));
    const size_t at = m_BufferList.size();
    m_BufferList.resize(at + items.size() * sizeof(T));
    uint8_t* p = m_BufferList.data() + at;
    for (const T v : items) {
        if constexpr (std::is_same_v<T, int8_t>) {
            if (v < 0) {
                m_BufferList.resize(at - 2);
                throw std::overflow_error("NetworkBuffer: a negative sbyte");
            }
        }
        WireBytes(v, p);
        p += sizeof(T);
    }
}

template <detail::ScalarValue T>
std::vector<T> NetworkBuffer::PopArray() {
    const int32_t count = PopLength();
    if (count < 0) throw std::overflow_error("NetworkBuffer: negative array length");
    Need(count * static_cast<int32_t>(sizeof(T)));
    std::vector<T> items(static_cast<size_t>(count));
    const uint8_t* p = m_BufferList.data() + m_Index;
    for (T& v : items) {
        v = FromWireBytes<T>(p);
        if constexpr (std::is_same_v<T, int8_t>) {
            if (v < 0) throw std::overflow_error("NetworkBuffer: an sbyte above 127");
        }
        p += sizeof(T);
    }
    m_Index += count * static_cast<int32_t>(sizeof(T));
    return items;
}

}  // namespace Framework
