#include "platform/core/Format.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <optional>

namespace Engine {

namespace {

using Context = fmt::format_context;

// fmt offers no public way to build a single argument of a type chosen at run time; detail::make_arg
// is what its own dynamic_format_arg_store uses. This is the one line to revisit on an fmt upgrade.
fmt::basic_format_arg<Context> ToFmtArg(const FormatArg& a) {
    using Kind = FormatArg::Kind;
    switch (a.kind()) {
    case Kind::Bool: return fmt::detail::make_arg<Context>(a.asBool());
    case Kind::Char: return fmt::detail::make_arg<Context>(a.asChar());
    case Kind::Int: return fmt::detail::make_arg<Context>(static_cast<long long>(a.asInt()));
    case Kind::UInt: return fmt::detail::make_arg<Context>(static_cast<unsigned long long>(a.asUInt()));
    case Kind::Float: return fmt::detail::make_arg<Context>(a.asFloat());
    case Kind::Double: return fmt::detail::make_arg<Context>(a.asDouble());
    case Kind::CString: return fmt::detail::make_arg<Context>(a.asCString());
    case Kind::String: return fmt::detail::make_arg<Context>(fmt::string_view(a.asString().data(), a.asString().size()));
    case Kind::Pointer: return fmt::detail::make_arg<Context>(a.asPointer());
    }
    return {};
}

// fmt's view of the packed arguments, held on the stack for one call. Only the slots in use are
// built: a short message should not pay for sixteen.
class FmtArgs {
public:
    explicit FmtArgs(std::span<const FormatArg> args) : m_Count(std::min(args.size(), kMaxFormatArgs)) {
        for (size_t i = 0; i < m_Count; ++i) new (&m_Slots[i]) Arg(ToFmtArg(args[i]));
    }
    fmt::format_args view() const { return {m_Slots, static_cast<int>(m_Count)}; }

private:
    using Arg = fmt::basic_format_arg<Context>;
    static_assert(std::is_trivially_destructible_v<Arg>);
    union {
        Arg m_Slots[kMaxFormatArgs];
    };
    size_t m_Count;
};

constexpr std::string_view kErrorOpen = " [format error: ";
constexpr std::string_view kErrorClose = "]";

// Copies as much of `part` as fits after `used` bytes of `buffer`; returns the new count.
size_t CopyPart(std::span<char> buffer, size_t used, std::string_view part) {
    const size_t n = std::min(part.size(), buffer.size() - used);
    if (n > 0) std::memcpy(buffer.data() + used, part.data(), n);
    return used + n;
}

// Appends the text; on a pattern error leaves `out` as it was and returns fmt's reason. The text is
// made on the stack first, so `out` grows at most once, as fmt::format's own result is made.
std::optional<std::string> TryAppend(std::string& out, std::string_view pattern, std::span<const FormatArg> args) {
    fmt::memory_buffer text;
    try {
        fmt::vformat_to(fmt::appender(text), fmt::string_view(pattern.data(), pattern.size()), FmtArgs(args).view());
    } catch (const fmt::format_error& e) {
        return e.what();
    }
    out.append(text.data(), text.size());
    return std::nullopt;
}

}  // namespace

void AppendFormatArgs(std::string& out, std::string_view pattern, std::span<const FormatArg> args) {
    if (const auto reason = TryAppend(out, pattern, args)) out.append(pattern).append(kErrorOpen).append(*reason).append(kErrorClose);
}

FormatToResult FormatArgsTo(std::span<char> buffer, std::string_view pattern, std::span<const FormatArg> args) {
    try {
        const auto written = fmt::vformat_to_n(buffer.data(), buffer.size(), fmt::string_view(pattern.data(), pattern.size()),
                                               FmtArgs(args).view());
        return {{buffer.data(), std::min(written.size, buffer.size())}, written.size};
    } catch (const fmt::format_error& e) {
        const std::string_view reason = e.what();
        size_t used = 0;
        for (std::string_view part : {pattern, kErrorOpen, reason, kErrorClose}) used = CopyPart(buffer, used, part);
        return {{buffer.data(), used}, pattern.size() + kErrorOpen.size() + reason.size() + kErrorClose.size()};
    }
}

void AppendFormatArgsStrict(std::string& out, std::string_view pattern, std::span<const FormatArg> args) {
    if (const auto reason = TryAppend(out, pattern, args)) throw FormatError(*reason);
}

}  // namespace Engine
