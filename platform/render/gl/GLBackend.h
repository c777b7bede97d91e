// The OpenGL 3.3 core backend (through libepoxy). Needs a current GL context, which the window and
// offscreen hosts make. Frames are drawn into an offscreen target (multisampled if asked), so the
// last frame can be read back at any time; EndFrame copies it to the window's framebuffer (if asked).
// At most two frames are in flight: the next frame is built while the driver still draws the last
// one, and waits only for the one before.
#pragma once

#include "platform/render/RenderBackend.h"
#include "platform/render/gl/GLApi.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Engine {

class GLBackend final : public RenderBackend {
public:
    struct Options {
        // Samples per pixel of the scene target: 0 or 1 none; -1 chooses 4 on a GPU and none on a
        // software renderer (llvmpipe), where multisampling costs several times the frame.
        int msaaSamples = -1;
        // Whether finished frames are copied to the window's framebuffer; an offscreen host, whose
        // window nobody sees, keeps them in the render target, where ReadPixels finds them.
        bool toWindow = true;
        // A file that keeps the built shader programs between runs (the driver's binaries); empty: none.
        std::string programCache;
    };

    explicit GLBackend(Options options);   // throws std::runtime_error if a program fails to build
    GLBackend() : GLBackend(Options{}) {}
    ~GLBackend() override;                  // frees every GPU object; the context must still be current

    // --- RenderBackend ---------------------------------------------------------------------
    void BeginFrame(int width, int height) override;
    void Render(const RenderFrame& frame) override;
    void DrawUI(const UIDrawList& list) override;
    void EndFrame() override;
    void ReleaseMesh(Mesh& mesh) override;
    void ReleaseTexture(Texture& texture) override;
    bool ReadPixels(std::vector<Color32>& out, int& width, int& height) override;
    void Finish() override { GLApi::Finish(); }
    const RenderStats& stats() const override;
    GraphicsDeviceInfo deviceInfo() const override;
    bool drawsPixels() const override { return true; }
    void WarmUpStep() override;
    bool warmedUp() const override;

    int msaaSamples() const;            // as chosen
    bool softwareRenderer() const;      // Mesa llvmpipe / softpipe and the like
    bool programsFromCache() const;     // the programs came from the cache file, not from their sources

private:
    struct Impl;
    std::unique_ptr<Impl> m;
};

}  // namespace Engine
