// WebGL's GL_RENDERER is the browser's name ("WebKit WebGL"); the debug-renderer extension, where
// the browser offers it, tells the real one ("ANGLE (... SwiftShader ...)").
#include "platform/render/gl/GLApi.h"

#include <emscripten/emscripten.h>

#include <cstdlib>

namespace Engine::GLApi {

namespace {
EM_JS(char*, bh_webgl_renderer, (), {
    var text = "";
    try {
        var gl = GLctx;
        var info = gl && gl.getExtension("WEBGL_debug_renderer_info");
        text = (info && gl.getParameter(info.UNMASKED_RENDERER_WEBGL)) || (gl ? gl.getParameter(gl.RENDERER) : "");
    } catch (e) {
    }
    var size = lengthBytesUTF8(text) + 1;
    var out = _malloc(size);
    stringToUTF8(text, out, size);
    return out;
});
}  // namespace

std::string RendererName() {
    char* name = bh_webgl_renderer();
    std::string s = name ? name : "";
    std::free(name);
    return s;
}

// WebGL's finish only flushes (the browser never blocks on it); a read of one pixel waits for the
// drawing before it.
void Finish() {
    GLint readFramebuffer = 0;
    unsigned char pixel[4];
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readFramebuffer);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(readFramebuffer));
}

}  // namespace Engine::GLApi
