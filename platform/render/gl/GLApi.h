// The GL entry points of the back end: OpenGL 3.3 core through libepoxy on the desktop, WebGL2
// (OpenGL ES 3.0, GLSL ES 3.00) in the browser. The back end is written against what both have;
// the few places that differ ask what is here, not which platform runs.
#pragma once

#include <string>

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
// The shaders' first lines: the language and, in ES, the precision the desktop has by default.
#define BH_GLSL_HEADER "#version 300 es\nprecision highp float;\nprecision highp int;\n"
#else
#include <epoxy/gl.h>
#define BH_GLSL_HEADER "#version 330 core\n"
#endif

namespace Engine::GLApi {

#ifdef __EMSCRIPTEN__
inline constexpr bool kBlockingWaits = false;   // WebGL waits on a fence only with no time-out
#else
inline constexpr bool kBlockingWaits = true;
#endif

// Whether the driver can hand out and take back linked programs (WebGL never does).
inline bool ProgramBinaries() {
#ifdef __EMSCRIPTEN__
    return false;
#else
    return epoxy_gl_version() >= 41 || epoxy_has_gl_extension("GL_ARB_get_program_binary");
#endif
}

// The renderer's name: GL_RENDERER, or in WebGL the unmasked one where the browser tells it (its
// GL_RENDERER names only the browser), so a software rasteriser is known as one in both.
std::string RendererName();

// Returns once the device has drawn everything asked of it so far.
void Finish();

// A desktop GL extension by name (WebGL has none of these).
inline bool HasExtension([[maybe_unused]] const char* name) {
#ifdef __EMSCRIPTEN__
    return false;
#else
    return epoxy_has_gl_extension(name);
#endif
}

}  // namespace Engine::GLApi
