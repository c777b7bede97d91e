// The headless backend: draws nothing. Asked to, it takes every 3D frame and counts what would be
// drawn (tests of the renderer); by default it takes none, so headless runs gather no scene.
// UI lists are always counted.
#pragma once

#include "platform/render/RenderBackend.h"

namespace Engine {

class NullBackend final : public RenderBackend {
public:
    struct Options {
        bool countScene = false;   // take and count the 3D frame
    };
    explicit NullBackend(Options options) : m_CountScene(options.countScene) {}
    NullBackend() : NullBackend(Options{}) {}

    void BeginFrame(int width, int height) override;
    void Render(const RenderFrame& frame) override;
    void DrawUI(const UIDrawList& list) override;
    void EndFrame() override { m_Last = m_Current; }
    void ReleaseMesh(Mesh& mesh) override;
    void ReleaseTexture(Texture& texture) override;
    bool ReadPixels(std::vector<Color32>&, int&, int&) override { return false; }
    const RenderStats& stats() const override { return m_Last; }
    GraphicsDeviceInfo deviceInfo() const override { return {}; }
    bool drawsPixels() const override { return false; }
    bool wantsScene() const override { return m_CountScene; }

private:
    bool m_CountScene = false;
    RenderStats m_Current, m_Last;
};

}  // namespace Engine
