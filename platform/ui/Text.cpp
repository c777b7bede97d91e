/*
 * Lays out a string and turns its glyphs into textured quads, with shadow and outline as extra
 * shifted copies of the same layout. Setters mark the geometry dirty only when something that
 * shapes it changes. Colours travel apart from it through GetPalette, whose entries match the slot
 * numbers written into the vertices. Measuring and mesh building share one scratch layout, so
 * results must be read before the next Run.
 */
#include "platform/ui/Text.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/detail/TextLayout.h"

#include <algorithm>
#include <limits>

namespace Engine {

namespace {
detail::TextLayout& Scratch() {   // main thread only; keeps its capacity
    static detail::TextLayout layout;
    return layout;
}
// Used both as palette indices and as the vertices' colour slots, so the two uses must stay in
// step.
enum Slot : uint8_t { kMain = 0, kOutline = 1, kShadow = 2 };
}  // namespace

Text::~Text() = default;

void Text::SetText(std::string text) {
    if (text == m_Text) return;
    m_Text = std::move(text);
    SetVerticesDirty();
}

void Text::SetFont(std::shared_ptr<Font> font) {
    if (font == m_Font) return;
    m_Font = std::move(font);
    SetVerticesDirty();
}

void Text::SetFontSize(int size) {
    // Clamped before the comparison, so asking for 500 when the size is already 300 causes no
    // rebuild.
    size = std::clamp(size, 1, 300);
    if (size == m_FontSize) return;
    m_FontSize = size;
    SetVerticesDirty();
}

void Text::SetAlignment(TextAnchor a) { if (a != m_Alignment) { m_Alignment = a; SetVerticesDirty(); } }
void Text::SetLineSpacing(float s) { if (s != m_LineSpacing) { m_LineSpacing = s; SetVerticesDirty(); } }
void Text::SetHorizontalOverflow(HorizontalWrapMode m) { if (m != m_Horizontal) { m_Horizontal = m; SetVerticesDirty(); } }
void Text::SetVerticalOverflow(VerticalWrapMode m) { if (m != m_Vertical) { m_Vertical = m; SetVerticesDirty(); } }

void Text::SetOutline(const Effect& e) {
    // A new colour alone needs no rebuild, as it is read from the palette. A new distance matters
    // only while the effect is enabled, because a disabled one adds no quads.
    const bool reshape = e.enabled != m_Outline.enabled || (e.enabled && e.distance != m_Outline.distance);
    m_Outline = e;
    if (reshape) SetVerticesDirty();
}

void Text::SetShadow(const Effect& e) {
    const bool reshape = e.enabled != m_Shadow.enabled || (e.enabled && e.distance != m_Shadow.distance);
    m_Shadow = e;
    if (reshape) SetVerticesDirty();
}

Font* Text::ResolvedFont() const {
    if (m_Font) return m_Font.get();
    return Font::Default().get();   // the default font lives as long as the program
}

float Text::CanvasScale() const {
    const Canvas* c = canvas();
    return c ? c->scaleFactor() : 1.f;
}

void Text::GetPalette(Palette& out) const {
    out[kMain] = color();
    // Multiplying the alphas makes the effects fade with the text: an outline at 0.5 under text at
    // 0.5 is drawn at 0.25.
    out[kOutline] = m_Outline.color.WithAlpha(m_Outline.color.a * color().a);
    out[kShadow] = m_Shadow.color.WithAlpha(m_Shadow.color.a * color().a);
}

float Text::preferredWidth() {
    detail::TextLayoutSettings s;
    s.font = ResolvedFont();
    s.fontSize = m_FontSize;
    s.canvasScale = CanvasScale();
    // Measured unwrapped whatever the label's own mode, so no rectangle is passed in.
    s.wrap = false;
    s.lineSpacing = m_LineSpacing;
    Scratch().Run(m_Text, s);
    return Scratch().width;
}

float Text::preferredHeight() {
    detail::TextLayoutSettings s;
    s.font = ResolvedFont();
    s.fontSize = m_FontSize;
    s.canvasScale = CanvasScale();
    s.wrap = m_Horizontal == HorizontalWrapMode::Wrap;
    s.lineSpacing = m_LineSpacing;
    // The height depends on the current width when wrapping, so the rectangle must be up to date
    // before this is called.
    s.rect = rectTransform()->rect();
    Scratch().Run(m_Text, s);
    return Scratch().height;
}

void Text::OnPopulateMesh(UIMesh& mesh, float canvasScale) {
    detail::TextLayoutSettings s;
    s.font = ResolvedFont();
    if (!s.font || m_Text.empty()) return;
    s.fontSize = m_FontSize;
    s.canvasScale = canvasScale;
    // Passed as a plain number, so the order of the TextAnchor enumerators matters: UpperLeft is
    // 0, LowerRight is 8.
    s.alignment = static_cast<int>(m_Alignment);
    s.wrap = m_Horizontal == HorizontalWrapMode::Wrap;
    s.ellipsis = m_Horizontal == HorizontalWrapMode::Ellipsis;
    s.truncate = m_Vertical == VerticalWrapMode::Truncate;
    s.lineSpacing = m_LineSpacing;
    s.rect = rectTransform()->rect();
    detail::TextLayout& layout = Scratch();
    layout.Run(m_Text, s);

    const float u = layout.unitsPerPixel;
    // Adds one quad per glyph, with glyph offset and size scaled by u. With both effects on, each
    // glyph costs six quads: one shadow, four outline and one main.
    auto addGlyphs = [&](Vector2 shift, uint8_t slot) {
        for (const detail::LaidGlyph& lg : layout.glyphs) {
            const Font::Glyph& g = *lg.glyph;
            const Vector2 min = lg.origin + g.offset * u + shift;
            mesh.AddQuad(min, min + g.size * u, g.uvMin, g.uvMax, g.texture, slot);
        }
    };
    // Under the text, in drawing order: shadow, outline, then the glyphs themselves.
    if (m_Shadow.enabled) addGlyphs(m_Shadow.distance, kShadow);
    if (m_Outline.enabled) {
        const Vector2 d = m_Outline.distance;
        // The copies go to the four diagonals: a distance of (1, -1) gives (1, -1), (1, 1), (-1,
        // -1) and (-1, 1).
        for (const Vector2 shift : {Vector2(d.x, d.y), Vector2(d.x, -d.y), Vector2(-d.x, d.y), Vector2(-d.x, -d.y)})
            addGlyphs(shift, kOutline);
    }
    addGlyphs(Vector2(0.f), kMain);
}

}  // namespace Engine
