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

#include <cstdint>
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
    template <class T> void WriteBigEndian(T value);

    std::vector<uint8_t> m_BufferList;           // every byte of the body, in wire order
};

}  // namespace Framework
