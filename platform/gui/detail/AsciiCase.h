// Names the GUI matches without regard to ASCII case: style names and rich-text colour names.
#pragma once

#include <algorithm>
#include <string_view>

namespace Engine::detail {

inline bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return (x | 0x20) == (y | 0x20);
           });
}

}  // namespace Engine::detail
