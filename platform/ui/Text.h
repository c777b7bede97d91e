// A label: a UTF-8 string in a font and size, coloured and aligned in its rectangle, wrapped at
// its width, with an optional outline and drop shadow. Glyphs come from the font's atlas; the
// label's geometry is rebuilt only when its text, font, size, layout settings or rectangle change
// (a colour or alpha change only recolours it when drawn).
#pragma once

#include "platform/core/EnumNames.h"
#include "platform/ui/Font.h"
#include "platform/ui/Graphic.h"

#include <memory>
#include <string>

namespace Engine {

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };
enum class HorizontalWrapMode { Wrap, Overflow, Ellipsis };   // Ellipsis: one line, cut to the width with "…"
enum class VerticalWrapMode { Truncate, Overflow };
BH_ENUM_NAMES(TextAnchor, "UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter", "MiddleRight", "LowerLeft",
               "LowerCenter", "LowerRight")
BH_ENUM_NAMES(HorizontalWrapMode, "Wrap", "Overflow", "Ellipsis")
BH_ENUM_NAMES(VerticalWrapMode, "Truncate", "Overflow")

class Text : public Graphic {
public:
    // An outline (four copies around the glyphs) or a shadow (one offset copy), drawn under the text.
    struct Effect {
        bool enabled = false;
        Color color{0.f, 0.f, 0.f, 0.5f};   // its alpha is multiplied by the text's
        Vector2 distance{1.f, -1.f};        // canvas units
    };

    Text() = default;
    ~Text() override;

    // --- Content ---------------------------------------------------------------------------
    const std::string& text() const { return m_Text; }
    void SetText(std::string text);
    // The font; the default (DejaVu Sans Bold, WenQuanYi Micro Hei for Chinese) when none is set.
    const std::shared_ptr<Font>& font() const { return m_Font; }
    void SetFont(std::shared_ptr<Font> font);
    int fontSize() const { return m_FontSize; }         // canvas units
    void SetFontSize(int size);

    // --- Layout ----------------------------------------------------------------------------
    TextAnchor alignment() const { return m_Alignment; }
    void SetAlignment(TextAnchor a);
    float lineSpacing() const { return m_LineSpacing; }
    void SetLineSpacing(float spacing);
    HorizontalWrapMode horizontalOverflow() const { return m_Horizontal; }
    void SetHorizontalOverflow(HorizontalWrapMode mode);
    VerticalWrapMode verticalOverflow() const { return m_Vertical; }
    void SetVerticalOverflow(VerticalWrapMode mode);

    // --- Effects ---------------------------------------------------------------------------
    const Effect& outline() const { return m_Outline; }
    void SetOutline(const Effect& effect);
    const Effect& shadow() const { return m_Shadow; }
    void SetShadow(const Effect& effect);

    // --- Measuring -------------------------------------------------------------------------
    float preferredWidth();     // one line per paragraph, unwrapped
    float preferredHeight();    // wrapped at the current width

    void GetPalette(Palette& out) const override;

protected:
    void OnPopulateMesh(UIMesh& mesh, float canvasScale) override;
    bool DependsOnCanvasScale() const override { return true; }

private:
    Font* ResolvedFont() const;
    float CanvasScale() const;

    std::string m_Text;
    std::shared_ptr<Font> m_Font;
    int m_FontSize = 24;
    TextAnchor m_Alignment = TextAnchor::UpperLeft;
    float m_LineSpacing = 1.f;
    HorizontalWrapMode m_Horizontal = HorizontalWrapMode::Wrap;
    VerticalWrapMode m_Vertical = VerticalWrapMode::Overflow;
    Effect m_Outline;
    Effect m_Shadow;
};

}  // namespace Engine
