// NetworkBuffer::Pop on any body: the first bytes choose the kinds to read (arrays nested up to
// three deep), the rest is the body. Every read gives a value of the kind asked, or a standard
// error; the read position never passes the end.
// Links: framework_network
#include "framework/network/NetworkBuffer.h"

#include <cstdint>
#include <stdexcept>
#include <typeinfo>

using namespace Framework;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const size_t kinds = std::min<size_t>(data[0] % 16, size - 1);
    NetworkBuffer buffer;
    buffer.Init({data + 1 + kinds, size - 1 - kinds});
    for (size_t i = 0; i < kinds; ++i) {
        const uint8_t pick = data[1 + i];
        ValueType kind = static_cast<ValueKind>(pick % 13);
        for (int rank = (pick / 13) % 4; rank > 0; --rank) kind = ValueType::ArrayOf(kind);
        try {
            const Value v = buffer.Pop(kind);
            if (v.type() != kind) __builtin_trap();
        } catch (const std::invalid_argument&) {
        } catch (const std::overflow_error&) {
        }
        if (buffer.m_Index > buffer.length()) __builtin_trap();
    }
    return 0;
}
