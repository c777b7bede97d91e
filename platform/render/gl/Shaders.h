// GLSL sources of the GL backend's programs (GLSL 3.30 core).
#pragma once

namespace Engine::GLShaders {

extern const char* const meshVertex;     // instanced meshes: per-instance model matrix and tint
extern const char* const meshFragment;   // lit (flat or smooth) and unlit, fog
extern const char* const waterVertex;    // the grid bent by moving waves
extern const char* const waterFragment;  // faceted water with soft highlights and fog
extern const char* const skyVertex;      // one triangle over the viewport
extern const char* const skyFragment;    // gradient by view height, glow around the sun
extern const char* const uiVertex;
extern const char* const uiFragment;

}  // namespace Engine::GLShaders
