// Lays a UTF-8 string out in a rectangle: lines broken at spaces (and between Chinese
// characters) when wrapping, aligned horizontally and vertically, glyph origins on whole pixels.
// Text builds its geometry from it; preferred sizes measure with it.
#pragma once

#include "platform/ui/Font.h"
#include "platform/ui/UIRect.h"

#include <string_view>
#include <vector>

namespace Engine::detail {

struct TextLayoutSettings {
    Font* font = nullptr;
    int fontSize = 24;            // canvas units
    float canvasScale = 1.f;      // pixels per canvas unit: glyphs rasterize at fontSize × scale
    int alignment = 0;            // TextAnchor: row-major, upper-left 0 .. lower-right 8
    bool wrap = true;
    bool truncate = false;        // drop lines below the rectangle (the first line always stays)
    bool ellipsis = false;        // with wrap off: a line wider than the rectangle is cut and ends in "…"
    float lineSpacing = 1.f;
    UIRect rect;
};

struct LaidGlyph {
    const Font::Glyph* glyph = nullptr;
    Vector2 origin{0.f};          // the pen on the baseline, units
};

class TextLayout {
public:
    void Run(std::string_view utf8, const TextLayoutSettings& settings);   // keeps capacity

    std::vector<LaidGlyph> glyphs;   // drawable glyphs in reading order
    float unitsPerPixel = 1.f;
    float width = 0.f;               // widest line, units
    float height = 0.f;              // the block of lines, units
    int lineCount = 0;

private:
    struct Line {
        size_t begin, end;           // into m_Chars
        float width;
        bool cut = false;            // ends in an ellipsis after `end`
    };
    void CutToWidth(Line& line, float room) const;
    float Advance(char32_t prev, char32_t c) const;
    float Measure(size_t begin, size_t end) const;
    std::vector<char32_t> m_Chars;
    std::vector<Line> m_Lines;
    const TextLayoutSettings* m_Settings = nullptr;
    int m_PixelSize = 1;
};

}  // namespace Engine::detail
