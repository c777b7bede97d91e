/*
 * Writes typed values to the end of a byte list and reads them back from a cursor, m_Index, in
 * big-endian order. Push and Pop split into scalars and arrays; texts and arrays carry a signed
 * 16-bit count in front. No kinds are stored, so the reader must ask for the same types in the
 * order they were written. Writing doesn't move the cursor, and reading removes no bytes; Init and
 * Clear start over. A Push that throws leaves the bytes as they were.
 */
#include "framework/network/NetworkBuffer.h"
#include "framework/core/Extension.h"

#include "platform/core/Format.h"
#include "platform/core/Utf.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace Framework {

namespace {

constexpr int32_t kMaxLength = std::numeric_limits<int16_t>::max();   // the largest length prefix

// Bytes a value of a fixed-size kind takes on the wire; 0 for text.
constexpr int32_t WidthOf(ValueKind kind) {
    switch (kind) {
        case ValueKind::Boolean: case ValueKind::SByte: case ValueKind::Byte: return 1;
        case ValueKind::Char: case ValueKind::Int16: case ValueKind::UInt16: return 2;
        case ValueKind::Int32: case ValueKind::UInt32: case ValueKind::Single: return 4;
        case ValueKind::Int64: case ValueKind::UInt64: case ValueKind::Double: return 8;
        // MinimumWidth answers for texts before asking here, so this 0 doesn't become the divisor
        // in Pop.
        case ValueKind::String: return 0;
    }
    return 0;
}

// The bytes that one element of `type` takes at least: how many a claimed count can be backed by.
int32_t MinimumWidth(ValueType type) { return type.isArray() || type.scalarKind() == ValueKind::String ? 2 : WidthOf(type.scalarKind()); }

// Swap reverses unconditionally, which gives big-endian only when the host is little-endian.
static_assert(std::endian::native == std::endian::little, "values are byte-swapped to big-endian");

// Turns 0x1234 into 0x3412. Takes sizes of 2, 4 and 8 only: a single byte would fall into the
// 64-bit branch, so callers skip it for those.
template <class U>
U Swap(U bits) {
    if constexpr (sizeof(U) == 2) return __builtin_bswap16(bits);
    else if constexpr (sizeof(U) == 4) return __builtin_bswap32(bits);
    else return __builtin_bswap64(bits);
}

// Shared by writing and reading: an sbyte below 0 is refused in both directions, so only 0 to 127
// travel.
[[noreturn]] void NegativeSByte(int value) {
    throw std::overflow_error(Engine::Format("NetworkBuffer: sbyte {} is outside 0 to 127", value));
}

}  // namespace

// Replaces the content and puts the cursor back to the first byte.
void NetworkBuffer::Init(std::span<const uint8_t> bytes) {
    Clear();
    m_BufferList.assign(bytes.begin(), bytes.end());
}

void NetworkBuffer::Clear() {
    m_BufferList.clear();
    m_Index = 0;
}

std::string NetworkBuffer::ToString() const { return Extension::ToString(m_BufferList); }

// --- Writing -------------------------------------------------------------------------------

template <class T>
void NetworkBuffer::WriteBigEndian(T value) {
    using U = std::make_unsigned_t<std::conditional_t<std::is_floating_point_v<T>, std::conditional_t<sizeof(T) == 4, int32_t, int64_t>, T>>;
    // The value's bits are held in an unsigned integer of the same size, floats included: 1.0f is
    // 0x3F800000 and goes out as 3F 80 00 00.
    U bits = std::bit_cast<U>(value);
    if constexpr (sizeof(U) > 1) bits = Swap(bits);
    const size_t at = m_BufferList.size();
    m_BufferList.resize(at + sizeof(U));
    // Copied bytewise because the end of the list need not be aligned for U.
    std::memcpy(m_BufferList.data() + at, &bits, sizeof(U));
}

// Guards the narrowing below: 32768 cast to int16_t would be read back as -32768.
void NetworkBuffer::PushLength(int32_t length) {
    if (length < std::numeric_limits<int16_t>::min() || length > kMaxLength)
        throw std::overflow_error(Engine::Format("NetworkBuffer: length {} does not fit a signed 16-bit prefix", length));
    WriteBigEndian(static_cast<int16_t>(length));
}

// Writes the value as `kind`, or as its own type when no kind is given. An empty value has no type
// of its own, so it needs a kind and always goes through ConvertTo.
void NetworkBuffer::Push(const Value& value, std::optional<ValueType> kind) {
    if (value.isNone() && !kind) throw std::invalid_argument("NetworkBuffer::Push: neither a value nor a kind");
    const std::optional<ValueType> own = value.type();
    const ValueType type = kind ? *kind : *own;
    // An array writes its count before its items: sbytes {5, -1} have already added their prefix
    // and room for two bytes when -1 throws. Cutting back to this size removes both.
    const size_t before = m_BufferList.size();
    try {
        const Value* v = &value;
        // Declared outside the branch because v points to it until the writing is done.
        Value converted;
        if (own != type) {
            converted = value.ConvertTo(type);
            v = &converted;
        }
        if (type.isArray()) PushArray(v->array(), type.elementType());
        else PushScalar(*v, type.scalarKind());
    } catch (...) {
        m_BufferList.resize(before);   // nothing of a value that failed stays
        throw;
    }
}

namespace {

// A whole array of one fixed-size kind in one pass: its bytes are sized once, then written in place.
template <class T, class Wire = T>
void AppendAll(std::vector<uint8_t>& out, const std::vector<Value>& items) {
    using U = std::make_unsigned_t<std::conditional_t<std::is_floating_point_v<Wire>, std::conditional_t<sizeof(Wire) == 4, int32_t, int64_t>,
                                                      std::conditional_t<std::is_same_v<Wire, bool>, uint8_t, Wire>>>;
    // T is the type read from each Value, Wire the one whose bits are written; they differ for
    // bool, char16_t and int8_t. Three Int32 items grow the list by 12 bytes here, and an empty
    // array by none.
    const size_t at = out.size();
    out.resize(at + items.size() * sizeof(U));
    uint8_t* p = out.data() + at;
    for (const Value& item : items) {
        const T v = item.Get<T>();
        if constexpr (std::is_same_v<T, int8_t>) {
            if (v < 0) NegativeSByte(v);
        }
        // A bool is written as exactly 0 or 1; other kinds keep their bit pattern.
        U bits = std::is_same_v<T, bool> ? static_cast<U>(v ? 1 : 0) : std::bit_cast<U>(static_cast<Wire>(v));
        if constexpr (sizeof(U) > 1) bits = Swap(bits);
        std::memcpy(p, &bits, sizeof(U));
        p += sizeof(U);
    }
}

}  // namespace

void NetworkBuffer::PushArray(const Value::Array& array, ValueType elementType) {
    // Capped before the cast, since a size of 4294967301 would otherwise become 5 and pass. Any
    // size over 32767 turns into 32768 at most, which PushLength refuses.
    PushLength(static_cast<int32_t>(std::min<size_t>(array.items.size(), static_cast<size_t>(kMaxLength) + 1)));
    if (elementType.isArray()) {
        // Inner arrays may differ in length, so each brings its own prefix: Byte arrays {{1, 2},
        // {3}} give 00 02, then 00 02 01 02, then 00 01 03. The element type comes from the outer
        // array, not from the inner ones.
        for (const Value& item : array.items) PushArray(item.array(), elementType.elementType());
        return;
    }
    const auto& items = array.items;
    switch (elementType.scalarKind()) {
        case ValueKind::Boolean: return AppendAll<bool, uint8_t>(m_BufferList, items);
        case ValueKind::Char: return AppendAll<char16_t, uint16_t>(m_BufferList, items);
        case ValueKind::SByte: return AppendAll<int8_t, uint8_t>(m_BufferList, items);
        case ValueKind::Byte: return AppendAll<uint8_t>(m_BufferList, items);
        case ValueKind::Int16: return AppendAll<int16_t>(m_BufferList, items);
        case ValueKind::UInt16: return AppendAll<uint16_t>(m_BufferList, items);
        case ValueKind::Int32: return AppendAll<int32_t>(m_BufferList, items);
        case ValueKind::UInt32: return AppendAll<uint32_t>(m_BufferList, items);
        case ValueKind::Int64: return AppendAll<int64_t>(m_BufferList, items);
        case ValueKind::UInt64: return AppendAll<uint64_t>(m_BufferList, items);
        case ValueKind::Single: return AppendAll<float>(m_BufferList, items);
        case ValueKind::Double: return AppendAll<double>(m_BufferList, items);
        case ValueKind::String:
            // Texts vary in length, so they can't be sized in one step like the fixed kinds.
            for (const Value& item : items) PushScalar(item, ValueKind::String);
            return;
    }
}

void NetworkBuffer::PushScalar(const Value& v, ValueKind kind) {
    switch (kind) {
        case ValueKind::Boolean: m_BufferList.push_back(v.Get<bool>() ? 1 : 0); return;
        // One UTF-16 unit, so a character beyond 16 bits takes two of these.
        case ValueKind::Char: WriteBigEndian(static_cast<uint16_t>(v.Get<char16_t>())); return;
        case ValueKind::SByte: {
            const int8_t b = v.Get<int8_t>();
            if (b < 0) NegativeSByte(b);
            m_BufferList.push_back(static_cast<uint8_t>(b));
            return;
        }
        case ValueKind::Byte: m_BufferList.push_back(v.Get<uint8_t>()); return;
        case ValueKind::Int16: WriteBigEndian(v.Get<int16_t>()); return;
        case ValueKind::UInt16: WriteBigEndian(v.Get<uint16_t>()); return;
        case ValueKind::Int32: WriteBigEndian(v.Get<int32_t>()); return;
        case ValueKind::UInt32: WriteBigEndian(v.Get<uint32_t>()); return;
        case ValueKind::Int64: WriteBigEndian(v.Get<int64_t>()); return;
        case ValueKind::UInt64: WriteBigEndian(v.Get<uint64_t>()); return;
        case ValueKind::Single: WriteBigEndian(v.Get<float>()); return;
        case ValueKind::Double: WriteBigEndian(v.Get<double>()); return;
        case ValueKind::String: {
            const std::string& text = v.Get<std::string>();
            // The limit and the prefix count UTF-8 bytes, not characters: "é" is written as 00 02
            // C3 A9, and 16384 of them are already too long. Tested here on the full size, before
            // the cast to 32 bits.
            if (text.size() > static_cast<size_t>(kMaxLength))
                throw std::overflow_error(Engine::Format("NetworkBuffer: a text of {} UTF-8 bytes is over 32767", text.size()));
            PushLength(static_cast<int32_t>(text.size()));
            m_BufferList.insert(m_BufferList.end(), text.begin(), text.end());
            return;
        }
    }
}

// Reverses the caller's own bytes in place before appending them, so {1, 2, 3} is {3, 2, 1} in the
// span afterwards too. Get undoes the order when reading.
void NetworkBuffer::Add(std::span<uint8_t> bytes) {
    std::reverse(bytes.begin(), bytes.end());
    m_BufferList.insert(m_BufferList.end(), bytes.begin(), bytes.end());
}

// --- Reading -------------------------------------------------------------------------------

void NetworkBuffer::Need(int32_t count) const {
    // Compares with what is left instead of adding to the cursor, which could overflow for a huge
    // count. At 8 of 10 bytes, 2 pass and 3 throw.
    if (count < 0 || m_Index < 0 || count > length() - m_Index)
        throw std::invalid_argument(Engine::Format("NetworkBuffer: {} bytes asked for at {} of {}", count, m_Index, length()));
}

template <class T>
T NetworkBuffer::ReadBigEndian() {
    using U = std::make_unsigned_t<std::conditional_t<std::is_floating_point_v<T>, std::conditional_t<sizeof(T) == 4, int32_t, int64_t>, T>>;
    // Checked before anything is touched, so a read that runs short leaves the cursor where it
    // was.
    Need(sizeof(U));
    U bits;
    std::memcpy(&bits, m_BufferList.data() + m_Index, sizeof(U));
    if constexpr (sizeof(U) > 1) bits = Swap(bits);
    m_Index += sizeof(U);
    return std::bit_cast<T>(bits);
}

std::vector<uint8_t> NetworkBuffer::Get(int32_t count) {
    Need(count);
    // Walks backwards from the last byte asked for to the one at the cursor: with the cursor at 2
    // and a count of 3, bytes 4, 3, 2 come out in that order.
    std::vector<uint8_t> out(m_BufferList.rend() - m_Index - count, m_BufferList.rend() - m_Index);
    m_Index += count;
    return out;
}

// Keeps the sign, so a prefix of FF FF comes back as -1 and the callers can reject it.
int32_t NetworkBuffer::PopLength() { return ReadBigEndian<int16_t>(); }

template <class T>
void NetworkBuffer::PopAll(int32_t count, std::vector<Value>& items) {
    using U = std::make_unsigned_t<std::conditional_t<std::is_floating_point_v<T>, std::conditional_t<sizeof(T) == 4, int32_t, int64_t>, T>>;
    Need(count * static_cast<int32_t>(sizeof(U)));   // at most 32767 * 8: no overflow
    // The one check above covers the whole run, so the loop reads without testing each item; the
    // cursor moves once at the end.
    const uint8_t* p = m_BufferList.data() + m_Index;
    for (int32_t i = 0; i < count; ++i, p += sizeof(U)) {
        U bits;
        std::memcpy(&bits, p, sizeof(U));
        if constexpr (sizeof(U) > 1) bits = Swap(bits);
        items.emplace_back(std::bit_cast<T>(bits));
    }
    m_Index += count * static_cast<int32_t>(sizeof(U));
}

// Reads one value of the given type, going down into nested arrays by calling itself. Unlike Push
// it doesn't roll back: when an item throws, the cursor stays after what was already read, the
// prefix included.
Value NetworkBuffer::Pop(ValueType kind) {
    if (!kind.isArray()) return PopScalar(kind.scalarKind());
    const int32_t count = PopLength();
    if (count < 0) throw std::overflow_error(Engine::Format("NetworkBuffer: negative array length {}", count));
    const ValueType element = kind.elementType();
    // A prefix that claims 30000 Int32 items with 10 bytes left gets room for 10 / 4 = 2, and
    // PopAll then throws before reading any.
    std::vector<Value> items;
    // A claimed count is only believed as far as the bytes left could back it.
    items.reserve(static_cast<size_t>(std::min(count, (length() - m_Index) / MinimumWidth(element))));
    // An array element has no scalar kind to switch on; String stands in for it and leads to the
    // default branch, where Pop reads it with its own prefix.
    switch (element.isArray() ? ValueKind::String : element.scalarKind()) {
        case ValueKind::Byte: PopAll<uint8_t>(count, items); break;
        case ValueKind::Int16: PopAll<int16_t>(count, items); break;
        case ValueKind::UInt16: PopAll<uint16_t>(count, items); break;
        case ValueKind::Int32: PopAll<int32_t>(count, items); break;
        case ValueKind::UInt32: PopAll<uint32_t>(count, items); break;
        case ValueKind::Int64: PopAll<int64_t>(count, items); break;
        case ValueKind::UInt64: PopAll<uint64_t>(count, items); break;
        case ValueKind::Single: PopAll<float>(count, items); break;
        case ValueKind::Double: PopAll<double>(count, items); break;
        default:   // the kinds with a check of their own, texts and arrays: one at a time
            for (int32_t i = 0; i < count; ++i) items.push_back(Pop(element));
    }
    // The element type is passed along so that an empty array still has one.
    return Value::MakeArray(element, std::move(items));
}

Value NetworkBuffer::PopScalar(ValueKind kind) {
    switch (kind) {
        // Any byte other than 0 counts as true, though Push writes only 1.
        case ValueKind::Boolean: return Value(ReadBigEndian<uint8_t>() != 0);
        case ValueKind::Char: return Value(static_cast<char16_t>(ReadBigEndian<uint16_t>()));
        case ValueKind::SByte: {
            const uint8_t b = ReadBigEndian<uint8_t>();
            // A byte of 200 is reported as -56, the signed value it stands for.
            if (b > 127) NegativeSByte(static_cast<int8_t>(b));
            return Value(static_cast<int8_t>(b));
        }
        case ValueKind::Byte: return Value(ReadBigEndian<uint8_t>());
        case ValueKind::Int16: return Value(ReadBigEndian<int16_t>());
        case ValueKind::UInt16: return Value(ReadBigEndian<uint16_t>());
        case ValueKind::Int32: return Value(ReadBigEndian<int32_t>());
        case ValueKind::UInt32: return Value(ReadBigEndian<uint32_t>());
        case ValueKind::Int64: return Value(ReadBigEndian<int64_t>());
        case ValueKind::UInt64: return Value(ReadBigEndian<uint64_t>());
        case ValueKind::Single: return Value(ReadBigEndian<float>());
        case ValueKind::Double: return Value(ReadBigEndian<double>());
        case ValueKind::String: {
            const int32_t count = PopLength();
            if (count < 0) throw std::overflow_error(Engine::Format("NetworkBuffer: negative text length {}", count));
            Need(count);
            const auto* first = reinterpret_cast<const char*>(m_BufferList.data() + m_Index);
            // Moves by the byte count from the wire, before the repair below, which may change the
            // text's length.
            m_Index += count;
            std::string text(first, first + count);
            if (!Engine::Utf::IsValid(text)) text = Engine::Utf::ReplaceInvalid(text);   // peers send what they like
            return Value(std::move(text));
        }
    }
    return {};
}

}  // namespace Framework
