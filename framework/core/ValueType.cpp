/*
 * Steps array types up and down one nesting level and spells them as keywords.
 */
#include "framework/core/ValueType.h"

#include <stdexcept>

namespace Framework {

ValueType ValueType::ArrayOf(ValueType element) {
    // The rank is a uint8_t: without this check 255 + 1 would wrap to 0 and turn the array into a
    // scalar.
    if (element.m_Rank >= kMaxRank) throw std::overflow_error("ValueType: arrays nest at most 255 deep");
    return ValueType(element.m_Kind, static_cast<uint8_t>(element.m_Rank + 1));
}

ValueType ValueType::elementType() const {
    if (m_Rank == 0) throw std::logic_error("ValueType: " + keyword() + " is not an array type");
    return ValueType(m_Kind, static_cast<uint8_t>(m_Rank - 1));
}

std::string ValueType::keyword() const {
    const std::string_view scalar = Keyword(m_Kind);
    std::string text;
    text.reserve(scalar.size() + 2u * m_Rank);
    text.append(scalar);
    for (int i = 0; i < m_Rank; ++i) text.append("[]");
    return text;
}

}  // namespace Framework
