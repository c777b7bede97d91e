#include "framework/core/Extension.h"

#include "platform/core/Format.h"
#include "platform/core/Md5.h"

namespace Framework {

namespace {
// The byte as the system has always shown it: signed, except that 128 stays 128.
int ShownByte(uint8_t b) { return b > 128 ? b - 256 : b; }
}  // namespace

std::string Extension::ToString(std::span<const uint8_t> bytes) {
    std::string text;
    text.reserve(2 + bytes.size() * 5);
    text += '[';
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (i > 0) text += ", ";
        Engine::AppendFormat(text, "{}", ShownByte(bytes[i]));
    }
    text += ']';
    return text;
}

std::string Extension::GetDataUnit(uint64_t byteCount, std::string_view format) {
    double x = static_cast<double>(byteCount);
    size_t index = 0;
    // The last unit is never passed, even by a count no 64-bit integer can hold.
    while (index + 1 < s_DataUnits.size() && x >= static_cast<double>(DATA_HEX)) {
        // The factor is 1/1024, a power of two, so scaling adds no rounding: 1536 becomes 1.5 with
        // index 1, which is "KB", while 1023 never enters the loop and stays in "B".
        x *= 0.0009765625;
        ++index;
    }
    try {
        // The inner call builds the pattern, doubled braces giving literal ones: ".2f" becomes
        // "{:.2f}" and an empty format "{:}". The outer call then applies that pattern to x.
        return Engine::FormatStrict(Engine::Format("{{:{}}}", format), x) + std::string(s_DataUnits[index]);
    } catch (const Engine::FormatError& e) {
        throw std::invalid_argument(Engine::Format("GetDataUnit: bad number format \"{}\" ({})", format, e.what()));
    }
}

std::string Extension::ToMD5(std::string_view text) { return Engine::Md5Hex(text); }

bool Extension::IsArrayType(std::string_view keyword) { return keyword.find(TYPE_ARRAY) != std::string_view::npos; }

std::string_view Extension::GetElementName(std::string_view keyword) {
    // Strips one level, so "int[][]" gives "int[]". The result views the caller's characters and
    // must not outlive them.
    return IsArrayType(keyword) ? keyword.substr(0, keyword.size() - 2) : keyword;
}

std::optional<ValueType> Extension::GetType(std::string_view keyword) {
    // Only trailing bracket pairs make an array: "int[]]]" names nothing, rather than int[][].
    int rank = 0;
    // For "int[][]" this leaves "int" with rank 2, and the loop further down wraps the element
    // type twice.
    while (keyword.ends_with(TYPE_ARRAY)) {
        keyword.remove_suffix(TYPE_ARRAY.size());
        if (++rank > ValueType::kMaxRank) return std::nullopt;
    }
    for (const auto& [name, kind] : s_TypeMap) {
        if (name != keyword) continue;
        ValueType type(kind);
        for (int i = 0; i < rank; ++i) type = ValueType::ArrayOf(type);
        return type;
    }
    return std::nullopt;
}

}  // namespace Framework
