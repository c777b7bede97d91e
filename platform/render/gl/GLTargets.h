// The GL back end's render target: frames are drawn into an offscreen colour and depth target
// (multisampled if asked, then resolved into a plain colour texture), so the last frame can be
// read back at any time and copied to the window's framebuffer.
#pragma once

#include "platform/math/Color.h"

#include "platform/render/gl/GLApi.h"

#include <vector>

namespace Engine {

class GLTargets {
public:
    // Samples per pixel (0 or 1: none); without a window to copy frames to they stay in the target.
    GLTargets(int samples, bool toWindow) : m_Samples(samples), m_ToWindow(toWindow) {}
    ~GLTargets() { Free(); }
    GLTargets(const GLTargets&) = delete;
    GLTargets& operator=(const GLTargets&) = delete;

    void Bind(int width, int height);   // the scene target, made anew when the size changes
    void Present();                     // resolved, and copied to the window's framebuffer
    bool ReadPixels(std::vector<Color32>& out, int& width, int& height) const;   // the last presented frame

    int samples() const { return m_Samples; }
    int width() const { return m_Width; }
    int height() const { return m_Height; }

private:
    void Make(int w, int h);
    void Free();
    GLuint finishedFbo() const { return m_Samples > 1 ? m_ResolveFbo : m_SceneFbo; }

    int m_Samples = 0;
    bool m_ToWindow = true;
    int m_Width = 0, m_Height = 0;
    GLuint m_SceneFbo = 0, m_SceneColor = 0, m_SceneDepth = 0;   // renderbuffers (MSAA) or texture + renderbuffer
    GLuint m_ResolveFbo = 0, m_ResolveColor = 0;                 // only with MSAA
    bool m_HaveFrame = false;
};

}  // namespace Engine
