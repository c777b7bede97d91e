/*
 * Splits text with size and color tags into runs that each have one size, one colour and an
 * optional line break. ReadTag decides whether a '<' starts a well-formed tag; HasTags uses it for
 * a quick test and Parse uses it to cut the text. What ReadTag rejects stays in the output as
 * plain characters. Parse keeps the open tags on two separate stacks, so size and color tags may
 * overlap without being nested properly.
 */
#include "platform/gui/RichText.h"
#include "platform/gui/detail/AsciiCase.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <stdexcept>

namespace Engine {

namespace {
struct NamedColor {
    std::string_view name;
    Color color;
};
// Searched from the top by ParseColor, ignoring case. Here "green" is half intensity and "lime" is
// full green.
constexpr std::array<NamedColor, 22> kColors{{
    {"white", Color::White()},     {"black", Color::Black()},        {"red", Color::Red()},
    {"green", {0.f, 0.5f, 0.f}},   {"blue", Color::Blue()},          {"yellow", Color::Yellow()},
    {"cyan", {0.f, 1.f, 1.f}},     {"magenta", {1.f, 0.f, 1.f}},     {"grey", Color::Gray()},
    {"gray", Color::Gray()},       {"orange", {1.f, 0.647f, 0.f}},   {"purple", {0.5f, 0.f, 0.5f}},
    {"brown", {0.647f, 0.165f, 0.165f}}, {"lime", {0.f, 1.f, 0.f}},  {"navy", {0.f, 0.f, 0.5f}},
    {"olive", {0.5f, 0.5f, 0.f}},  {"silver", {0.753f, 0.753f, 0.753f}}, {"teal", {0.f, 0.5f, 0.5f}},
    {"maroon", {0.5f, 0.f, 0.f}},  {"aqua", {0.f, 1.f, 1.f}},        {"fuchsia", {1.f, 0.f, 1.f}},
    {"darkblue", {0.f, 0.f, 0.545f}},
}};

enum class TagKind { None, OpenSize, CloseSize, OpenColor, CloseColor };

// A kind of None means plain text, whatever length says; ReadTag sets length before it knows the
// kind.
struct Tag {
    TagKind kind = TagKind::None;
    size_t length = 0;
    int size = 0;
    Color color;
};

// The tag at the start of text, if it is a well-formed one.
Tag ReadTag(std::string_view text) {
    const size_t close = text.find('>');
    if (text.empty() || text[0] != '<' || close == std::string_view::npos) return {};
    // For "<size=20>hi" close is 8, so the body is the 7 characters "size=20" and the length to
    // skip is 9.
    const std::string_view body = text.substr(1, close - 1);
    Tag tag;
    tag.length = close + 1;
    if (body == "/size") tag.kind = TagKind::CloseSize;
    else if (body == "/color") tag.kind = TagKind::CloseColor;
    else if (body.starts_with("size=")) {
        const std::string_view number = body.substr(5);
        const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), tag.size);
        // The whole value must be a number from 1 to 1000; "<size=12px>" stops at the p and stays
        // visible as text.
        if (ec != std::errc() || end != number.data() + number.size() || tag.size <= 0 || tag.size > 1000)
            return {};
        tag.kind = TagKind::OpenSize;
    } else if (body.starts_with("color=")) {
        std::string_view name = body.substr(6);
        if (name.size() >= 2 && name.front() == '"' && name.back() == '"') name = name.substr(1, name.size() - 2);
        const std::optional<Color> color = RichText::ParseColor(name);
        if (!color) return {};
        tag.kind = TagKind::OpenColor;
        tag.color = *color;
    }
    return tag;
}
}  // namespace

std::optional<Color> RichText::ParseColor(std::string_view name) {
    if (name.starts_with('#')) {
        // Accepts # with 6 or 8 digits. Digits that FromHex rejects by throwing also end as no
        // colour, so a bad tag doesn't interrupt drawing.
        if (name.size() != 7 && name.size() != 9) return std::nullopt;
        try {
            return Color::FromHex(name);
        } catch (const std::invalid_argument&) {
            return std::nullopt;
        }
    }
    for (const NamedColor& c : kColors)
        if (detail::EqualsIgnoreCase(c.name, name)) return c.color;
    return std::nullopt;
}

bool RichText::HasTags(std::string_view text) {
    // Tries each '<' in turn, so in "a < b <size=9>" the first is rejected and the second is
    // found.
    for (size_t at = text.find('<'); at != std::string_view::npos; at = text.find('<', at + 1))
        if (ReadTag(text.substr(at)).kind != TagKind::None) return true;
    return false;
}

void RichText::Parse(std::string_view text, std::vector<RichTextRun>& runs) {
    runs.clear();
    // Open tags as small fixed stacks: deeper nesting than this keeps the innermost values.
    constexpr int kDepth = 16;
    std::array<int, kDepth> sizes{};
    std::array<Color, kDepth> colors{};
    int sizeDepth = 0, colorDepth = 0;
    auto emit = [&](size_t from, size_t to, bool lineBreak) {
        // Empty pieces between adjacent tags are dropped, but an empty piece that ends a line is
        // kept so that blank lines survive.
        if (to <= from && !lineBreak) return;
        RichTextRun run;
        run.text = text.substr(from, to - from);
        run.size = sizeDepth > 0 ? sizes[std::min(sizeDepth, kDepth) - 1] : 0;
        if (colorDepth > 0) run.color = colors[std::min(colorDepth, kDepth) - 1];
        run.lineBreak = lineBreak;
        runs.push_back(run);
    };
    size_t start = 0;
    for (size_t i = 0; i < text.size();) {
        if (text[i] == '\n') {
            emit(start, i, true);
            start = ++i;
            continue;
        }
        if (text[i] != '<') { ++i; continue; }
        const Tag tag = ReadTag(text.substr(i));
        if (tag.kind == TagKind::None) { ++i; continue; }
        emit(start, i, false);
        switch (tag.kind) {
            case TagKind::OpenSize:
                if (sizeDepth < kDepth) sizes[sizeDepth] = tag.size;
                // The depth counts on past the stack's end without storing, so later close tags
                // still pair with their open tags.
                ++sizeDepth;
                break;
            // A close tag with nothing open leaves the depth at 0, and the tag is still removed
            // from the text.
            case TagKind::CloseSize: sizeDepth = std::max(0, sizeDepth - 1); break;
            case TagKind::OpenColor:
                if (colorDepth < kDepth) colors[colorDepth] = tag.color;
                ++colorDepth;
                break;
            case TagKind::CloseColor: colorDepth = std::max(0, colorDepth - 1); break;
            case TagKind::None: break;
        }
        i += tag.length;
        start = i;
    }
    emit(start, text.size(), false);
}

}  // namespace Engine
