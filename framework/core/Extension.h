// Stateless helpers: text forms of byte arrays and data sizes, type keywords, MD5 text, and thin
// conveniences over engine facilities.
#pragma once

#include "framework/core/ValueType.h"
#include "platform/math/Vector.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace Framework {

class Extension {
public:
    static constexpr std::string_view TYPE_ARRAY = "[]";
    static constexpr std::string_view FORMAT_NAME = "[{0}]";
    static constexpr std::string_view FORMAT_DATA = "{0}, {1}";
    static constexpr int DATA_HEX = 1024;   // the step between data units

    // Data units in order of size.
    static constexpr std::array<std::string_view, 12> s_DataUnits{"B", "KB", "MB", "GB", "TB", "PB",
                                                                   "EB", "ZB", "YB", "BB", "NB", "DB"};
    // Type keywords (exact, case-sensitive) to the value kinds they name.
    static constexpr auto s_TypeMap = [] {
        std::array<std::pair<std::string_view, ValueKind>, kValueKindCount> map{};
        for (size_t i = 0; i < kValueKindCount; ++i) {
            const auto kind = static_cast<ValueKind>(i);
            map[i] = {ValueType::Keyword(kind), kind};
        }
        return map;
    }();

    // --- Text forms ------------------------------------------------------------------------
    // "[1, -1, 128, -127]": each byte in decimal, a byte above 128 shown minus 256.
    static std::string ToString(std::span<const uint8_t> bytes);
    // The count in the largest unit below 1024 of it, then the unit: GetDataUnit(1536, ".2f") is
    // "1.50KB". `format` is a number format spec as after the colon of "{:.2f}"; empty prints the
    // shortest exact form. A malformed spec throws std::invalid_argument.
    static std::string GetDataUnit(uint64_t byteCount, std::string_view format = {});
    // 32 lowercase hex digits of the MD5 digest of the text's UTF-8 bytes.
    static std::string ToMD5(std::string_view text);

    // --- Type keywords ---------------------------------------------------------------------
    // "int" is a 32-bit integer, "int[][]" an array of arrays of them; unknown keywords give none.
    static std::optional<ValueType> GetType(std::string_view keyword);
    static bool IsArrayType(std::string_view keyword);              // contains "[]" anywhere
    static std::string_view GetElementName(std::string_view keyword);   // an array keyword minus its last two characters

    // --- Vectors ---------------------------------------------------------------------------
    static Engine::Vector2 ToVector2(const Engine::Vector3& v) { return {v.x, v.y}; }
    static Engine::Vector3 ToVector3(const Engine::Vector2& v) { return {v.x, v.y, 0.f}; }
};

}  // namespace Framework
