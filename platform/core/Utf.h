// UTF-8 and UTF-16 (utfcpp underneath). Text is UTF-8 everywhere; UTF-16 code units are what the
// "char" value kind and the cutting of texts count. Bad input never throws: invalid UTF-8
// sequences and lone surrogates become U+FFFD.
#pragma once

#include <string>
#include <string_view>

namespace Engine::Utf {

bool IsValid(std::string_view utf8);
std::string ReplaceInvalid(std::string_view utf8);
std::u16string ToUtf16(std::string_view utf8);
std::string ToUtf8(std::u16string_view units);
size_t Utf16Length(std::string_view utf8);
// The text of the first `units` UTF-16 code units, never half of a surrogate pair.
std::string KeepUtf16Units(std::string_view utf8, size_t units);
// Lower case by the Unicode tables, one code point to one ("É" to "é", "Σ" to "σ"); bytes that
// are not UTF-8 stay as they are, so two different texts never become one by their bad bytes.
std::string ToLower(std::string_view utf8);

}  // namespace Engine::Utf
