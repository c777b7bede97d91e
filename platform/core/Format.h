// Message texts from patterns with {} placeholders: "{0} ({1})", "{:.2f}", "{:>8}", "{0:.{1}f}" — the
// pattern language of fmt, which does the work in Format.cpp. The arguments travel as a small
// type-erased array, so no caller sees fmt.
//
// A constant pattern is checked against its arguments while compiling (FormatPattern.h). A pattern
// that still does not fit (a bad specifier, a RuntimePattern with a missing argument) never throws
// and never crashes: the text is the pattern followed by " [format error: <reason>]". Patterns that
// come from outside and must be refused use FormatStrict, which throws FormatError instead.
#pragma once

#include "platform/core/FormatPattern.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

namespace Engine {

// One argument, by kind. Strings are referenced, not copied: an argument lives for one call.
class FormatArg {
public:
    enum class Kind : uint8_t { Bool, Char, Int, UInt, Float, Double, CString, String, Pointer };

    template <class T>
    FormatArg(const T& value) {   // NOLINT: implicit, so a call reads Format("{0}", x)
        using V = std::remove_cv_t<T>;
        if constexpr (std::is_same_v<V, bool>) Set(Kind::Bool, m_Bool, value);
        else if constexpr (std::is_same_v<V, char>) Set(Kind::Char, m_Char, value);
        else if constexpr (std::is_same_v<V, wchar_t> || std::is_same_v<V, char8_t> || std::is_same_v<V, char16_t> ||
                           std::is_same_v<V, char32_t>)
            static_assert(!sizeof(T), "only char is a character here; convert wider ones to UTF-8 first");
        // signed char and unsigned char are small numbers, as fmt shows them.
        else if constexpr (std::is_integral_v<V> && std::is_signed_v<V>) Set(Kind::Int, m_Int, static_cast<int64_t>(value));
        else if constexpr (std::is_integral_v<V>) Set(Kind::UInt, m_UInt, static_cast<uint64_t>(value));
        else if constexpr (std::is_same_v<V, float>) Set(Kind::Float, m_Float, value);   // float keeps its own shortest form
        else if constexpr (std::is_same_v<V, double>) Set(Kind::Double, m_Double, value);
        else if constexpr (std::is_same_v<V, std::nullptr_t>)   // before the strings: it converts to one
            Set(Kind::Pointer, m_Pointer, static_cast<const void*>(nullptr));
        else if constexpr (std::is_convertible_v<const T&, const char*>) Set(Kind::CString, m_CString, static_cast<const char*>(value));
        else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
            const std::string_view text = value;
            m_Kind = Kind::String;
            m_String = {text.data(), text.size()};
        } else if constexpr (std::is_pointer_v<V> && std::is_void_v<std::remove_pointer_t<V>>)
            Set(Kind::Pointer, m_Pointer, static_cast<const void*>(value));
        else static_assert(!sizeof(T), "no text form for this type: pass a number, a string, a bool, a char or a void pointer");
    }

    Kind kind() const { return m_Kind; }
    bool asBool() const { return m_Bool; }
    char asChar() const { return m_Char; }
    int64_t asInt() const { return m_Int; }
    uint64_t asUInt() const { return m_UInt; }
    float asFloat() const { return m_Float; }
    double asDouble() const { return m_Double; }
    const char* asCString() const { return m_CString; }   // may be null: the text is then a format error
    std::string_view asString() const { return {m_String.data, m_String.size}; }
    const void* asPointer() const { return m_Pointer; }

private:
    template <class Field, class V>
    void Set(Kind kind, Field& field, V value) {
        m_Kind = kind;
        field = value;
    }

    struct Text {
        const char* data;
        size_t size;
    };
    Kind m_Kind;
    union {
        bool m_Bool;
        char m_Char;
        int64_t m_Int;
        uint64_t m_UInt;
        float m_Float;
        double m_Double;
        const char* m_CString;
        Text m_String;
        const void* m_Pointer;
    };
};

inline constexpr size_t kMaxFormatArgs = 16;

// Thrown by FormatStrict only.
class FormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What FormatTo wrote, and how long the whole text is (longer than `text` when the buffer was short).
struct FormatToResult {
    std::string_view text;
    size_t size;
};

// --- The non-template entry points: a pattern and a packed argument list --------------------------
void AppendFormatArgs(std::string& out, std::string_view pattern, std::span<const FormatArg> args);
FormatToResult FormatArgsTo(std::span<char> buffer, std::string_view pattern, std::span<const FormatArg> args);
void AppendFormatArgsStrict(std::string& out, std::string_view pattern, std::span<const FormatArg> args);   // throws FormatError

// --- Formatting -----------------------------------------------------------------------------------
template <class... Args>
void AppendFormat(std::string& out, FormatPatternFor<Args...> pattern, const Args&... args) {   // allocates only to grow `out`
    static_assert(sizeof...(Args) <= kMaxFormatArgs, "too many arguments for one pattern");
    const std::array<FormatArg, sizeof...(Args)> packed{FormatArg(args)...};
    AppendFormatArgs(out, pattern.text(), packed);
}

template <class... Args>
std::string Format(FormatPatternFor<Args...> pattern, const Args&... args) {
    std::string out;
    AppendFormat<Args...>(out, pattern, args...);
    return out;
}

// Into a fixed buffer, cut to its size (a cut may fall inside a UTF-8 sequence); never allocates.
template <class... Args>
FormatToResult FormatTo(std::span<char> buffer, FormatPatternFor<Args...> pattern, const Args&... args) {
    static_assert(sizeof...(Args) <= kMaxFormatArgs, "too many arguments for one pattern");
    const std::array<FormatArg, sizeof...(Args)> packed{FormatArg(args)...};
    return FormatArgsTo(buffer, pattern.text(), packed);
}

// For patterns from outside that must be refused rather than shown: throws FormatError.
template <class... Args>
std::string FormatStrict(std::string_view pattern, const Args&... args) {
    static_assert(sizeof...(Args) <= kMaxFormatArgs, "too many arguments for one pattern");
    const std::array<FormatArg, sizeof...(Args)> packed{FormatArg(args)...};
    std::string out;
    AppendFormatArgsStrict(out, pattern, packed);
    return out;
}

}  // namespace Engine
