// The page's GUI back end: the canvas has no cursor or clipboard for ImGui to drive, and the
// display size comes with the GUI's input, so there is nothing to attach; the renderer writes
// GLSL ES 3.00 for WebGL2.
#include "platform/gui/detail/GUIWindow.h"

namespace Engine::detail {

const char* const kGUIShadingLanguage = "#version 300 es";

bool AttachGUIWindow(WindowHost&) { return true; }
void DetachGUIWindow() {}
void NewGUIWindowFrame() {}

}  // namespace Engine::detail
