// How an immediate-mode control looks: font size, text colour, fixed sizes and an optional frame.
// A skin holds the built-in styles by role and named styles ("Box" is the framed box of rows and
// scroll areas); pages change the skin's styles at the start of their pass.
#pragma once

#include "platform/math/Color.h"

#include <deque>
#include <string>
#include <string_view>

namespace Engine {

struct GUIStyle {
    std::string name;
    int fontSize = 0;                      // pixels; 0: the skin's default size
    Color textColor = Color::White();
    float fixedWidth = 0.f;                // pixels; 0: as wide as the content or the call asks
    float fixedHeight = 0.f;               // pixels; 0: as high as the content
    bool frame = false;                    // draws a box behind the content
    Color background{0.f, 0.f, 0.f, 0.55f};
    Color border{1.f, 1.f, 1.f, 0.25f};
    float padding = 4.f;                   // pixels inside a frame
    bool richText = true;                  // labels read <size=N> and <color=name>
};

class GUISkin {
public:
    GUISkin();

    // --- Built-in styles -----------------------------------------------------------------------
    GUIStyle label, button, textField, textArea, box;
    GUIStyle horizontalScrollbar, horizontalScrollbarThumb, verticalScrollbar, verticalScrollbarThumb;
    int defaultFontSize = 16;

    // --- Named styles ---------------------------------------------------------------------------
    // A built-in style by its name ("label", "button", "textfield", "textarea", "box", ...,
    // case-insensitive) or one added with Add; nullptr when there is none.
    GUIStyle* Find(std::string_view name);
    GUIStyle& Add(std::string name, const GUIStyle& like);   // replaces one of the same name

    void Reset();                          // the built-in styles at their defaults, no named ones

private:
    std::deque<GUIStyle> m_Custom;         // deque: references stay valid as styles are added
};

}  // namespace Engine
