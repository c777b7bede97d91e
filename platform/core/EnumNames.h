// Value names of an enumeration, for the template files that may write a field's value by name and
// for the component reference (platform/core/ComponentRegistry.h finds them):
//   enum class TextAnchor { UpperLeft, UpperCenter, ... };
//   BH_ENUM_NAMES(TextAnchor, "UpperLeft", "UpperCenter", ...)          // beside it, same namespace
//   class Image { public: enum class Type { Simple, Sliced }; friend BH_ENUM_NAMES(Type, "Simple", "Sliced") };
// The names are those of the values 0, 1, 2, ... in order, one for each.
#pragma once

#include <span>
#include <string_view>

#define BH_ENUM_NAMES(Enum, ...)                                               \
    inline std::span<const std::string_view> EnumValueNames(Enum) {            \
        static constexpr std::string_view names[] = {__VA_ARGS__};            \
        return names;                                                          \
    }
