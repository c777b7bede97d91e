/*
 * Reports the driver's renderer name, empty if there is none, and waits for issued GL commands to
 * complete.
 */
#include "platform/render/gl/GLApi.h"

namespace Engine::GLApi {

std::string RendererName() {
    const auto* r = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return r ? r : "";
}

void Finish() { glFinish(); }

}  // namespace Engine::GLApi
