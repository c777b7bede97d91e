// The desktop window's GUI back end: Dear ImGui's SDL2 one.
#include "platform/gui/detail/GUIWindow.h"
#include "platform/host/WindowHost.h"

#include <backends/imgui_impl_sdl.h>

namespace Engine::detail {

const char* const kGUIShadingLanguage = "#version 330 core";

bool AttachGUIWindow(WindowHost& host) {
    return ImGui_ImplSDL2_InitForOpenGL(static_cast<SDL_Window*>(host.sdlWindow()), host.glContext());
}

void DetachGUIWindow() { ImGui_ImplSDL2_Shutdown(); }

void NewGUIWindowFrame() { ImGui_ImplSDL2_NewFrame(); }   // cursor and clipboard; the GUI's input replaces its mouse

}  // namespace Engine::detail
