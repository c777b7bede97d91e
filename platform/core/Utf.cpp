/*
 * Converts text between UTF-8 and UTF-16 and lower-cases it, keeping no state between calls. The
 * way to UTF-16 repairs its input first, and length and cutting are both counted on that repaired
 * text, so their numbers agree. Lower-casing skips the repair and walks the raw bytes itself.
 */
#include "platform/core/Utf.h"

#include <utf8.h>
#include <utf8proc.h>

#include <algorithm>
#include <iterator>

namespace Engine::Utf {

namespace {
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";   // U+FFFD

bool IsLead(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool IsTrail(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }
}  // namespace

bool IsValid(std::string_view utf8) { return utf8::is_valid(utf8.begin(), utf8.end()); }

std::string ReplaceInvalid(std::string_view utf8) {
    std::string valid;
    utf8::replace_invalid(utf8.begin(), utf8.end(), std::back_inserter(valid));
    return valid;
}

std::u16string ToUtf16(std::string_view utf8) {
    // utf8to16 throws on malformed input, so it is given repaired text.
    const std::string valid = ReplaceInvalid(utf8);
    std::u16string units;
    utf8::utf8to16(valid.begin(), valid.end(), std::back_inserter(units));
    return units;
}

std::string ToUtf8(std::u16string_view units) {
    std::string out;
    for (size_t i = 0; i < units.size(); ++i) {
        const char16_t u = units[i];
        // A pair goes to utf16to8 as two units, since half of one would make it throw: D83D DE00
        // becomes one four-byte character.
        if (IsLead(u) && i + 1 < units.size() && IsTrail(units[i + 1])) {
            utf8::utf16to8(units.begin() + static_cast<std::ptrdiff_t>(i), units.begin() + static_cast<std::ptrdiff_t>(i + 2),
                           std::back_inserter(out));
            ++i;
        } else if (IsLead(u) || IsTrail(u)) {
            out += kReplacement;   // a lone surrogate has no text of its own
        } else {
            utf8::utf16to8(&u, &u + 1, std::back_inserter(out));
        }
    }
    return out;
}

size_t Utf16Length(std::string_view utf8) { return ToUtf16(utf8).size(); }

std::string KeepUtf16Units(std::string_view utf8, size_t units) {
    const std::u16string all = ToUtf16(utf8);
    size_t keep = std::min(units, all.size());
    // Cutting "a" plus U+1F600 (three units) at 2 would end on the lead surrogate, which ToUtf8
    // would turn into U+FFFD; keep drops to 1, leaving "a".
    if (keep > 0 && keep < all.size() && IsLead(all[keep - 1])) --keep;
    return ToUtf8(std::u16string_view(all).substr(0, keep));
}

std::string ToLower(std::string_view utf8) {
    std::string lower;
    // A first guess: a lower-case form can take more bytes, as U+023A (two) to U+2C65 (three).
    lower.reserve(utf8.size());
    const auto* bytes = reinterpret_cast<const utf8proc_uint8_t*>(utf8.data());
    const auto size = static_cast<utf8proc_ssize_t>(utf8.size());
    for (utf8proc_ssize_t at = 0; at < size;) {
        utf8proc_int32_t c = 0;
        const utf8proc_ssize_t length = utf8proc_iterate(bytes + at, size - at, &c);
        if (length <= 0) {   // not UTF-8 here: this byte as it is
            lower += utf8[static_cast<size_t>(at++)];
            continue;
        }
        utf8proc_uint8_t out[4];
        lower.append(reinterpret_cast<const char*>(out), static_cast<size_t>(utf8proc_encode_char(utf8proc_tolower(c), out)));
        at += length;
    }
    return lower;
}

}  // namespace Engine::Utf
