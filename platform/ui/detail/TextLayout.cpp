/*
 * Turns a UTF-8 string into positioned glyphs. Run decodes the text, splits it into lines, drops
 * lines that do not fit, measures and perhaps shortens the rest, and then places the glyphs.
 * Advance and Measure read the settings and pixel size that Run stores first, and the settings
 * pointer refers to the caller's object, so they are usable only during a Run. Glyph metrics are
 * in pixels and are multiplied by unitsPerPixel to give canvas units.
 */
#include "platform/ui/detail/TextLayout.h"

#include <utf8.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace Engine::detail {

namespace {
constexpr char32_t kEllipsis = U'\u2026';

// Scripts written without spaces: a line may break before any of their characters.
bool BreaksAnywhere(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x3FFFF);
}

void Decode(std::string_view s, std::vector<char32_t>& out) {
    out.clear();
    auto it = s.begin();
    while (it != s.end()) {
        // A failed utf8::next leaves the iterator where it was, so the handler must step over one
        // byte itself or the loop would never end.
        try {
            out.push_back(static_cast<char32_t>(utf8::next(it, s.end())));
        } catch (const utf8::exception&) {   // bad bytes from outside: show a replacement, go on
            out.push_back(U'\uFFFD');
            ++it;
        }
    }
}
}  // namespace

// A prev of 0 means the start of a line, where no kerning applies. The reference g is held across
// a second GetGlyph call, so the font must keep its glyphs in place.
float TextLayout::Advance(char32_t prev, char32_t c) const {
    Font& font = *m_Settings->font;
    const Font::Glyph& g = font.GetGlyph(c, m_PixelSize);
    float a = g.advance;
    if (prev) a += font.Kerning(font.GetGlyph(prev, m_PixelSize), g, m_PixelSize);
    return a * unitsPerPixel;
}

float TextLayout::Measure(size_t begin, size_t end) const {
    while (end > begin && m_Chars[end - 1] == U' ') --end;   // trailing spaces take no room
    float w = 0.f;
    for (size_t i = begin; i < end; ++i) w += Advance(i > begin ? m_Chars[i - 1] : 0, m_Chars[i]);
    return w;
}

// The longest start of the line that leaves room for the ellipsis (at least its first character,
// so a cut line never shows the ellipsis alone).
void TextLayout::CutToWidth(Line& line, float room) const {
    // With room 50, an ellipsis of 10 and characters of 15, two characters fit (30 + 10) and a
    // third does not (45 + 10).
    const float mark = Advance(0, kEllipsis);
    float pen = 0.f;
    size_t end = line.begin;
    while (end < line.end) {
        const float next = pen + Advance(end > line.begin ? m_Chars[end - 1] : 0, m_Chars[end]);
        if (next + mark > room && end > line.begin) break;
        pen = next;
        ++end;
    }
    while (end > line.begin + 1 && m_Chars[end - 1] == U' ') --end;   // "save…", not "save …"
    line.end = end;
    line.cut = true;
}

void TextLayout::Run(std::string_view utf8, const TextLayoutSettings& s) {
    glyphs.clear();
    m_Lines.clear();
    width = height = 0.f;
    lineCount = 0;
    if (!s.font) return;
    m_Settings = &s;
    // Font size 24 at scale 1.5 rasterizes at 36 pixels, and one pixel is then 24 / 36 units. The
    // minimum of 1 keeps the division below valid.
    m_PixelSize = std::max(1, static_cast<int>(std::lround(static_cast<float>(s.fontSize) * s.canvasScale)));
    unitsPerPixel = s.fontSize > 0 ? static_cast<float>(s.fontSize) / static_cast<float>(m_PixelSize) : 1.f;
    Decode(utf8, m_Chars);

    // Lines: greedy, breaking at the last opportunity that keeps the line inside the width.
    const float maxWidth = s.wrap ? std::max(s.rect.width, 0.f) : std::numeric_limits<float>::infinity();
    // lastBreak counts as a break opportunity only while it is greater than lineStart; both are
    // set equal whenever a line begins.
    size_t lineStart = 0, lastBreak = 0;
    float lineWidth = 0.f;
    for (size_t i = 0; i < m_Chars.size(); ++i) {
        const char32_t c = m_Chars[i];
        if (c == U'\n') {
            m_Lines.push_back({lineStart, i, 0.f});
            lineStart = lastBreak = i + 1;
            lineWidth = 0.f;
            continue;
        }
        if (BreaksAnywhere(c) && i > lineStart) lastBreak = i;
        const float advance = Advance(i > lineStart ? m_Chars[i - 1] : 0, c);
        // A space never starts a new line; it may hang past the edge, as Measure ignores trailing
        // spaces. With advances of 10 and a width of 35, "ab cd" overflows at c (40) and breaks at
        // index 3, after the space.
        if (lineWidth + advance > maxWidth && i > lineStart && c != U' ') {
            const size_t at = lastBreak > lineStart ? lastBreak : i;   // a word longer than the line breaks inside it
            m_Lines.push_back({lineStart, at, 0.f});
            lineStart = lastBreak = at;
            while (lineStart < i && m_Chars[lineStart] == U' ') ++lineStart;
            // The characters between the break and i move to the new line, so their width is
            // measured again, without kerning against the previous line.
            lineWidth = Measure(lineStart, i);
            lineWidth += Advance(i > lineStart ? m_Chars[i - 1] : 0, c);
        } else {
            lineWidth += advance;
        }
        if (c == U' ') lastBreak = i + 1;
    }
    // Added even when empty, so an empty string has one line and a final newline opens another.
    m_Lines.push_back({lineStart, m_Chars.size(), 0.f});

    const Font::Metrics m = s.font->GetMetrics(m_PixelSize);
    const float ascent = m.ascent * unitsPerPixel, descent = m.descent * unitsPerPixel;
    const float step = m.lineHeight() * unitsPerPixel * s.lineSpacing;
    if (s.truncate && m_Lines.size() > 1) {
        // Height 90, ascent 20, descent -5 and step 30 leave 65 after the first line, so two more
        // fit. The small term keeps rounding from losing a line that fits exactly.
        const float room = s.rect.height - (ascent - descent);
        const size_t fit = room < 0.f || step <= 0.f ? 1 : static_cast<size_t>(std::floor(room / step + 1e-4f)) + 1;
        if (fit < m_Lines.size()) m_Lines.resize(fit);
    }
    lineCount = static_cast<int>(m_Lines.size());
    height = ascent - descent + step * static_cast<float>(lineCount - 1);
    for (Line& line : m_Lines) {
        line.width = Measure(line.begin, line.end);
        if (s.ellipsis && !s.wrap && line.width > s.rect.width) {
            CutToWidth(line, std::max(s.rect.width, 0.f));
            line.width = Measure(line.begin, line.end) + Advance(0, kEllipsis);
        }
        width = std::max(width, line.width);
    }

    // An alignment of 5 gives column 2 and row 1: right, middle.
    const int column = s.alignment % 3, row = s.alignment / 3;   // 0 left/upper, 1 centre/middle, 2 right/lower
    const float top = row == 0 ? s.rect.yMax() : row == 1 ? s.rect.center().y + height * 0.5f : s.rect.yMin() + height;
    auto snap = [this](float units) { return std::round(units / unitsPerPixel) * unitsPerPixel; };
    for (size_t k = 0; k < m_Lines.size(); ++k) {
        const Line& line = m_Lines[k];
        const float x0 = column == 0 ? s.rect.xMin() : column == 1 ? s.rect.center().x - line.width * 0.5f : s.rect.xMax() - line.width;
        const float baseline = snap(top - ascent - step * static_cast<float>(k));
        float pen = x0;
        // The pen itself stays unrounded and just the glyph origins are snapped, so rounding
        // errors do not add up along a line.
        for (size_t i = line.begin; i < line.end; ++i) {
            const char32_t c = m_Chars[i];
            const Font::Glyph& g = s.font->GetGlyph(c, m_PixelSize);
            if (i > line.begin) pen += s.font->Kerning(s.font->GetGlyph(m_Chars[i - 1], m_PixelSize), g, m_PixelSize) * unitsPerPixel;
            if (g.texture) glyphs.push_back({&g, {snap(pen), baseline}});
            pen += g.advance * unitsPerPixel;
        }
        if (line.cut)
            if (const Font::Glyph& g = s.font->GetGlyph(kEllipsis, m_PixelSize); g.texture) glyphs.push_back({&g, {snap(pen), baseline}});
    }
}

}  // namespace Engine::detail
