/*
 * Keeps an offscreen colour and depth target for drawing and hands the finished picture on to the
 * window or the CPU. Bind comes first, building the GL objects through Make when the size differs;
 * Present then resolves and copies, and ReadPixels fetches the result. The sample count decides
 * the kind of colour storage and whether a second, resolved target exists, so creation, release
 * and reading branch on it. Present raises m_HaveFrame and Free drops it.
 */
#include "platform/render/gl/GLTargets.h"

#include <stdexcept>

namespace Engine {

namespace {

GLuint ColorTexture(int w, int h) {
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // GL's default minifying filter expects mipmaps; with level 0 alone the texture would be
    // incomplete when sampled.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    return t;
}

}  // namespace

void GLTargets::Free() {
    if (m_SceneFbo) glDeleteFramebuffers(1, &m_SceneFbo);
    if (m_ResolveFbo) glDeleteFramebuffers(1, &m_ResolveFbo);
    // The colour name is a renderbuffer with multisampling and a texture without. GL names the two
    // kinds separately, so the delete call has to match; a zero name is ignored.
    if (m_Samples > 1) glDeleteRenderbuffers(1, &m_SceneColor);
    else if (m_SceneColor) glDeleteTextures(1, &m_SceneColor);
    if (m_SceneDepth) glDeleteRenderbuffers(1, &m_SceneDepth);
    if (m_ResolveColor) glDeleteTextures(1, &m_ResolveColor);
    // Zeroed names let Free run again harmlessly, from Make or the destructor.
    m_SceneFbo = m_SceneColor = m_SceneDepth = m_ResolveFbo = m_ResolveColor = 0;
    m_HaveFrame = false;
}

void GLTargets::Make(int w, int h) {
    Free();
    m_Width = w;
    m_Height = h;
    glGenFramebuffers(1, &m_SceneFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, m_SceneFbo);
    glGenRenderbuffers(1, &m_SceneDepth);
    glBindRenderbuffer(GL_RENDERBUFFER, m_SceneDepth);
    if (m_Samples > 1) {
        glGenRenderbuffers(1, &m_SceneColor);
        glBindRenderbuffer(GL_RENDERBUFFER, m_SceneColor);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, m_Samples, GL_RGBA8, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_SceneColor);
        // Making the colour storage took over the renderbuffer binding. Depth must have the same
        // sample count as colour, or the framebuffer is incomplete.
        glBindRenderbuffer(GL_RENDERBUFFER, m_SceneDepth);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, m_Samples, GL_DEPTH24_STENCIL8, w, h);
    } else {
        m_SceneColor = ColorTexture(w, h);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_SceneColor, 0);
        glBindRenderbuffer(GL_RENDERBUFFER, m_SceneDepth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
    }
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, m_SceneDepth);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        throw std::runtime_error("GL: the scene render target is incomplete");
    if (m_Samples > 1) {
        glGenFramebuffers(1, &m_ResolveFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, m_ResolveFbo);
        m_ResolveColor = ColorTexture(w, h);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_ResolveColor, 0);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            throw std::runtime_error("GL: the resolve render target is incomplete");
    }
    glBindFramebuffer(GL_FRAMEBUFFER, m_SceneFbo);
}

void GLTargets::Bind(int width, int height) {
    // The zero-name test covers the first call. After a remake ReadPixels returns false until the
    // next Present.
    if (width != m_Width || height != m_Height || !m_SceneFbo) Make(width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, m_SceneFbo);
}

void GLTargets::Present() {
    if (m_Samples > 1) {
        // glReadPixels cannot read a multisampled framebuffer, so the samples are resolved into a
        // plain texture first.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, m_SceneFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_ResolveFbo);
        glBlitFramebuffer(0, 0, m_Width, m_Height, 0, 0, m_Width, m_Height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    // To the window (the default framebuffer); the host presents it.
    if (m_ToWindow) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, finishedFbo());
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, m_Width, m_Height, 0, 0, m_Width, m_Height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    m_HaveFrame = true;
}

bool GLTargets::ReadPixels(std::vector<Color32>& out, int& width, int& height) const {
    if (!m_HaveFrame) return false;
    width = m_Width;
    height = m_Height;
    out.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    // Reads the resolved target with multisampling, else the scene target itself. Rows arrive
    // bottom first, as GL orders them.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, finishedFbo());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    return true;
}

}  // namespace Engine
