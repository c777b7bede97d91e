/*
 * Builds the text by appending to m_Text, with two pieces of state deciding the punctuation: a bit
 * for each nesting depth saying whether a comma is due, and a flag saying that a key was just
 * written. Each value runs between BeforeValue, which writes the comma, and AfterValue, which
 * records the item. Begin clears all of it, and End returns a view into the buffer that holds only
 * until the next write.
 */
#include "platform/core/JsonLine.h"

#include <nlohmann/json.hpp>
#include <utf8.h>

#include <charconv>
#include <cmath>

namespace Engine {

JsonLine& JsonLine::Begin() {
    m_Text.clear();
    m_Depth = 0;
    m_HasItem = 0;
    m_AfterKey = false;
    return BeginObject();
}

// For {"a":1,"b":2} the comma comes from Key("b"), since 1 has set the bit for depth 1; the value
// 2 then finds m_AfterKey set and adds none.
void JsonLine::BeforeValue() {
    if (!m_AfterKey && (m_HasItem >> m_Depth & 1u)) m_Text += ',';
    m_AfterKey = false;
}

void JsonLine::AfterValue() { m_HasItem |= uint64_t{1} << m_Depth; }

JsonLine& JsonLine::Key(std::string_view key) {
    BeforeValue();
    Escaped(key);
    m_Text += ':';
    m_AfterKey = true;
    return *this;
}

JsonLine& JsonLine::String(std::string_view value) {
    BeforeValue();
    Escaped(value);
    AfterValue();
    return *this;
}

JsonLine& JsonLine::Int(int64_t value) {
    BeforeValue();
    char digits[24];
    const char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    m_Text.append(digits, static_cast<size_t>(end - digits));
    AfterValue();
    return *this;
}

JsonLine& JsonLine::Number(double value) {
    if (!std::isfinite(value)) return Null();
    BeforeValue();
    char digits[64];
    const char* end = nlohmann::detail::to_chars(digits, digits + sizeof digits, value);   // dump()'s own digits
    m_Text.append(digits, static_cast<size_t>(end - digits));
    AfterValue();
    return *this;
}

JsonLine& JsonLine::Bool(bool value) { return Raw(value ? "true" : "false"); }
JsonLine& JsonLine::Null() { return Raw("null"); }

JsonLine& JsonLine::Raw(std::string_view json) {
    BeforeValue();
    m_Text += json;
    AfterValue();
    return *this;
}

// The comma belongs to the parent, so it is written before the depth goes up. The new depth's bit
// may be left over from an earlier sibling and must be cleared. The depth is a shift count into 64
// bits, so it must stay below 64.
JsonLine& JsonLine::Open(char bracket) {
    BeforeValue();
    m_Text += bracket;
    ++m_Depth;
    m_HasItem &= ~(uint64_t{1} << m_Depth);
    return *this;
}

JsonLine& JsonLine::Close(char bracket) {
    m_Text += bracket;
    --m_Depth;
    AfterValue();
    return *this;
}

// Writes a closing brace for each open level, so arrays must be closed by the caller first.
std::string_view JsonLine::End() {
    while (m_Depth > 0) EndObject();
    m_Text += '\n';
    return m_Text;
}

void JsonLine::Escaped(std::string_view text) {
    std::string repaired;
    if (!utf8::is_valid(text.begin(), text.end())) {   // rare: only bad input pays for the copy
        utf8::replace_invalid(text.begin(), text.end(), std::back_inserter(repaired));
        text = repaired;
    }
    static constexpr char kHex[] = "0123456789abcdef";
    m_Text += '"';
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
        case '"': m_Text += "\\\""; break;
        case '\\': m_Text += "\\\\"; break;
        case '\b': m_Text += "\\b"; break;
        case '\f': m_Text += "\\f"; break;
        case '\n': m_Text += "\\n"; break;
        case '\r': m_Text += "\\r"; break;
        case '\t': m_Text += "\\t"; break;
        default:
            if (c < 0x20) {
                const char escape[] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 15]};
                m_Text.append(escape, sizeof escape);
            } else {
                m_Text += ch;
            }
        }
    }
    m_Text += '"';
}

}  // namespace Engine
