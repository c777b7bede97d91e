// The rich-text tags of the immediate-mode GUI: <size=N>…</size> and <color=name>…</color>
// (a colour name or #RRGGBB / #RRGGBBAA), nested in any order. Text that is not a well-formed tag
// is shown as it is, so a stray '<' in a log line never hides the rest of it.
#pragma once

#include "platform/math/Color.h"

#include <optional>
#include <string_view>
#include <vector>

namespace Engine {

struct RichTextRun {
    std::string_view text;          // a view into the parsed text, without tags or line breaks
    int size = 0;                   // pixels; 0: the style's size
    std::optional<Color> color;     // unset: the style's colour
    bool lineBreak = false;         // a line break follows this run
};

class RichText {
public:
    // --- Parsing -----------------------------------------------------------------------------
    // Fills runs (cleared first; capacity kept, so a steady frame does not allocate).
    static void Parse(std::string_view text, std::vector<RichTextRun>& runs);
    static bool HasTags(std::string_view text);            // false: draw the text as it is

    // --- Colour names --------------------------------------------------------------------------
    // white, black, red, green, blue, yellow, cyan, magenta, grey/gray, orange, purple, brown,
    // lime, navy, olive, silver, teal, maroon, aqua, fuchsia; or #RRGGBB[AA].
    static std::optional<Color> ParseColor(std::string_view name);
};

}  // namespace Engine
