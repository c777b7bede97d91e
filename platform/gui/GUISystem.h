// The immediate-mode GUI pass over Dear ImGui. Installed once at start-up; each frame, after the
// UI canvas has drawn, it feeds the engine's input (mouse, keys, typed text) to ImGui, runs OnGUI
// of every active behaviour, and draws the result: through ImGui's OpenGL3 back end in a window
// or offscreen, nowhere under the null renderer, where the same pass still runs so tests can
// click its buttons through the engine's input injection. A frame with no active OnGUI runs no
// pass; the glyph atlas and the renderer's GL objects are made by the first pass that runs.
#pragma once

#include "platform/gui/GUIStyle.h"
#include "platform/math/Vector.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace Engine {

class ModuleSetup;

// A control as the last pass drew it: what it showed and where (pixels, origin bottom-left).
struct GUIControl {
    enum class Kind { Button, Label, TextField, TextArea };
    Kind kind = Kind::Label;
    std::string text;
    Vector2 min{0.f}, max{0.f};
    Vector2 center() const { return (min + max) * 0.5f; }
};

class GUISystem {
public:
    // --- Start-up ---------------------------------------------------------------------------
    static void Install(ModuleSetup& setup);   // the ImGui context and the pass's hook through setup (GUIModule)
    static void Shutdown();                    // the reverse of all but the hook; safe when not installed
    static bool installed();

    // --- The pass -----------------------------------------------------------------------------
    static void RunPass();                 // the GUI hook: one pass, if an OnGUI is there to call (tests may call it directly)
    static bool inPass();
    static GUISkin& skin();                // styles; reset to its defaults by Install

    // --- Figures --------------------------------------------------------------------------------
    static bool pointerOverGUI();          // the pointer was over a control or a box in the last pass
    static bool Covers(Vector2 pixels);    // the last pass drew a control or a box there (origin bottom-left)
    static int64_t passes();               // passes run
    static int drawnVertices();            // of the last pass
    static int bakedFontSizes();           // font sizes in the glyph atlas

    // --- The last pass's controls (tests, scripts, tools) ----------------------------------------
    static std::span<const GUIControl> controls();
    static const GUIControl* FindControl(std::string_view text);   // the first one showing that text
};

}  // namespace Engine
