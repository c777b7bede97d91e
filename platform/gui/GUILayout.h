// Immediate-mode controls, laid out top to bottom (or left to right inside a horizontal row).
// Call them only from a behaviour's OnGUI, which the GUI pass runs after the UI canvas each frame.
// Sizes are pixels; a control returns what the user did this pass (a click, an edit).
//
// Nothing runs off a narrow (portrait) screen: a row whose next button or text area would pass
// its right edge (its width, else the screen's or the scroll view's) goes on with it on a new
// line of the row, and labels and read-only text areas wrap their long lines at blanks, after a
// "/" or, in a word longer than the line, anywhere. A single control wider than a whole line still
// overflows it.
#pragma once

#include "platform/gui/GUIStyle.h"
#include "platform/math/Vector.h"

#include <string>
#include <string_view>

namespace Engine {

// Width and height asked of one control; 0 takes the style's fixed size or fits the content.
// A negative height on a scroll view fills the rest of the screen less that many pixels.
struct GUIOptions {
    float width = 0.f;
    float height = 0.f;
};

class GUILayout {
public:
    // --- Options ------------------------------------------------------------------------------
    static GUIOptions Width(float width) { return {width, 0.f}; }
    static GUIOptions Height(float height) { return {0.f, height}; }

    // --- Groups -------------------------------------------------------------------------------
    static void BeginHorizontal(const GUIStyle& style, GUIOptions options = {});   // a row, onto more lines as it needs
    static void BeginHorizontal(std::string_view styleName, GUIOptions options = {});
    static void EndHorizontal();
    // A scrolled area bound to position (pixels scrolled right and down); it is read at the
    // begin and written at the end, so dragging or wheeling the area moves the caller's vector.
    static void BeginScrollView(Vector2& position, const GUIStyle& style, GUIOptions options = {});
    static void BeginScrollView(Vector2& position, std::string_view styleName, GUIOptions options = {});
    static void EndScrollView();

    // --- Controls -----------------------------------------------------------------------------
    static bool Button(std::string_view text, GUIOptions options = {});          // true on the click
    static bool Button(std::string_view text, const GUIStyle& style, GUIOptions options = {});
    static void Label(std::string_view text, GUIOptions options = {});            // rich text, wrapped
    static void Label(std::string_view text, const GUIStyle& style, GUIOptions options = {});
    static bool TextField(std::string& text, GUIOptions options = {});           // true when edited
    static bool TextArea(std::string& text, GUIOptions options = {});            // several lines
    static void TextArea(std::string_view text, GUIOptions options = {});        // read-only, selectable, wrapped to the room left

    // --- Figures --------------------------------------------------------------------------------
    static float LineHeight(const GUIStyle& style);    // one line of a control in that style, frame included
};

}  // namespace Engine
