// The immediate-mode GUI's link to the host's window: Dear ImGui's platform back end for it (the
// cursor, the clipboard, the display) and the shading language its OpenGL3 renderer writes. The
// GUI's input comes from Engine::Input in every host, not from here.
#pragma once

namespace Engine {
class WindowHost;
namespace detail {

bool AttachGUIWindow(WindowHost& host);   // false if the back end cannot start
void DetachGUIWindow();
void NewGUIWindowFrame();
extern const char* const kGUIShadingLanguage;   // "#version …" for ImGui_ImplOpenGL3_Init

}  // namespace detail
}  // namespace Engine
