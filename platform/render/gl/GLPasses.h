// The GL back end's passes: the 3D scene of each camera (opaque batches, sky, water, transparent
// batches, all instances of the frame in one buffer) and the UI canvas on top.
#pragma once

#include "platform/render/RenderBackend.h"
#include "platform/render/gl/GLStreamBuffer.h"

#include "platform/render/gl/GLApi.h"

namespace Engine {

struct GLProgram;
struct GLPrograms;
class GLResources;

class GLPasses {
public:
    GLPasses(const GLPrograms& programs, GLResources& resources);   // the context must be current while it lives
    ~GLPasses();
    GLPasses(const GLPasses&) = delete;
    GLPasses& operator=(const GLPasses&) = delete;

    void BeginFrame();   // the frame's instance and UI data go to the next buffers in turn
    void Scene(const RenderFrame& frame, RenderStats& stats);
    void UI(const UIDrawList& list, RenderStats& stats);
    void CountStreamed(RenderStats& stats) const;   // the frame's writes to the per-frame buffers

private:
    void SetLighting(const GLProgram& p, const FrameLighting& l, const CameraView& view);
    void DrawSky(const FrameLighting& l, const CameraView& view);
    void DrawBatches(const RenderFrame& f, uint32_t first, uint32_t count, bool blended, RenderStats& stats);
    void DrawWater(const RenderFrame& f, const CameraView& view, RenderStats& stats);

    const GLPrograms& m_Programs;
    GLResources& m_Resources;
    GLStreamBuffer m_Instances{GL_ARRAY_BUFFER};
    GLintptr m_InstanceOffset = 0;   // of this frame's instances in m_Instances
    GLStreamBuffer m_UiVertices{GL_ARRAY_BUFFER}, m_UiIndices{GL_ELEMENT_ARRAY_BUFFER};
    GLuint m_SkyVao = 0;
    GLuint m_UiVao = 0;
    struct Totals {
        uint64_t written = 0, uploaded = 0;
    };
    Totals StreamTotals() const;
    Totals m_AtFrameStart;
};

}  // namespace Engine
