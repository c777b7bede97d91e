// The headless backend: takes every frame and UI list, counts what would be drawn, draws nothing.
#pragma once

#include "platform/render/RenderBackend.h"

namespace Engine {

class NullBackend final : public RenderBackend {
public:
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

private:
    RenderStats m_Current, m_Last;
};

}  // namespace Engine
