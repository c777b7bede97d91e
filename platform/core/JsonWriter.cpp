/*
 * Appends JSON to one buffer and derives commas, line breaks and closing brackets from the nesting
 * depth. Two bit masks, indexed by depth, remember whether a container has an item and whether it
 * is an object. Key and every value pass through BeforeValue for the separator, and values end in
 * AfterValue, which makes the next one take a comma. End closes what is open and returns a view
 * that later writes or a Reset make stale.
 */
#include "platform/core/JsonWriter.h"
#include "platform/core/Utf.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>

namespace Engine {

JsonWriter& JsonWriter::Reset() {
    m_Text.clear();
    m_Depth = 0;
    m_HasItem = 0;
    m_IsObject = 0;
    m_AfterKey = false;
    return *this;
}

// Before a member or an element: the comma after the one before it and, indented, its own line.
// A member's value follows its key directly.
void JsonWriter::BeforeValue() {
    if (m_AfterKey) {
        m_AfterKey = false;
        return;
    }
    // Precedence makes this (m_HasItem >> m_Depth) & 1. The top value, at depth 0, gets no line
    // break before it.
    if (m_HasItem >> m_Depth & 1u) m_Text += m_Indent == kSpacedLine ? ", " : ",";
    if (m_Depth > 0) NewLine(m_Depth);
}

void JsonWriter::NewLine(int depth) {
    // Both one-line forms are negative and stop here; an indent of 0 still breaks lines, without
    // spaces.
    if (m_Indent < 0) return;
    m_Text += '\n';
    m_Text.append(static_cast<size_t>(depth * m_Indent), ' ');
}

void JsonWriter::AfterValue() { m_HasItem |= uint64_t{1} << m_Depth; }

JsonWriter& JsonWriter::Key(std::string_view key) {
    BeforeValue();
    Escaped(key);
    m_Text += m_Indent == kOneLine ? ":" : ": ";
    m_AfterKey = true;
    return *this;
}

JsonWriter& JsonWriter::String(std::string_view value) {
    BeforeValue();
    Escaped(value);
    AfterValue();
    return *this;
}

template <class Integer>
JsonWriter& JsonWriter::Digits(Integer value) {
    // The longest values, such as -9223372036854775808, take 20 characters, so to_chars cannot run
    // out of room.
    BeforeValue();
    char digits[24];
    const char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    m_Text.append(digits, static_cast<size_t>(end - digits));
    AfterValue();
    return *this;
}

JsonWriter& JsonWriter::Int(int64_t value) { return Digits(value); }
JsonWriter& JsonWriter::Unsigned(uint64_t value) { return Digits(value); }

JsonWriter& JsonWriter::Number(double value) {
    // Tested before BeforeValue, because Null writes the separator itself and a second call would
    // add another.
    if (!std::isfinite(value)) return Null();
    BeforeValue();
    char digits[64];
    const char* end = nlohmann::detail::to_chars(digits, digits + sizeof digits, value);   // dump()'s own digits
    m_Text.append(digits, static_cast<size_t>(end - digits));
    AfterValue();
    return *this;
}

JsonWriter& JsonWriter::Bool(bool value) { return Raw(value ? "true" : "false"); }
JsonWriter& JsonWriter::Null() { return Raw("null"); }

JsonWriter& JsonWriter::Raw(std::string_view json) {
    BeforeValue();
    m_Text += json;
    AfterValue();
    return *this;
}

JsonWriter& JsonWriter::Open(char bracket) {
    BeforeValue();
    m_Text += bracket;
    ++m_Depth;
    // Both bits are set afresh, since an earlier container at this depth may have left its own.
    const uint64_t bit = uint64_t{1} << m_Depth;
    m_HasItem &= ~bit;
    m_IsObject = bracket == '{' ? m_IsObject | bit : m_IsObject & ~bit;
    return *this;
}

// An empty container is "[]" or "{}"; a filled one, indented, closes on a line of its own.
JsonWriter& JsonWriter::Close(char bracket) {
    // Must run before the depth drops and looks at this container's own bit. With indent 2 at
    // depth 2, the bracket lands after 2 spaces.
    if (m_HasItem >> m_Depth & 1u) NewLine(m_Depth - 1);
    m_Text += bracket;
    --m_Depth;
    AfterValue();
    return *this;
}

// The object bit picks each bracket: {"a":[1 left open at depth 2 gets ']' and then '}'.
std::string_view JsonWriter::End() {
    while (m_Depth > 0) Close(m_IsObject >> m_Depth & 1u ? '}' : ']');
    m_Text += '\n';
    return m_Text;
}

void JsonWriter::Escaped(std::string_view text) {
    std::string repaired;
    if (!Utf::IsValid(text)) {   // rare: only bad input pays for the copy
        repaired = Utf::ReplaceInvalid(text);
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
