// The GL back end's passes: the 3D scene of each camera (opaque batches, sky, water, transparent
// batches, all instances of the frame in one buffer) and the UI canvas on top.
#pragma once

#include "platform/render/RenderBackend.h"
#include "platform/render/gl/GLStreamBuffer.h"

#include "platform/render/gl/GLApi.h"

#include <bitset>
#include <cstdint>

namespace Engine {

// What decides which shader variant a driver builds for a draw, beyond the program's sources: the
// program, blending, culling, scissoring and how the bound texture samples (a software driver such
// as llvmpipe builds one per combination, on the first draw that uses it). One key per combination.
struct GLDrawState {
    enum Program : uint8_t { Mesh, Water, Sky, UI };
    // Sampler bits: linear filtering, repeating, sides of powers of two (the white texture: nearest,
    // repeating, 1 × 1).
    static constexpr uint8_t kBilinear = 1, kRepeat = 2, kPowerOfTwo = 4, kWhite = kRepeat | kPowerOfTwo;
    static constexpr size_t kKeys = 256;

    static constexpr uint8_t Key(Program program, bool blend, bool cull, bool scissor, uint8_t sampler) {
        return static_cast<uint8_t>(program | (blend ? 4 : 0) | (cull ? 8 : 0) | (scissor ? 16 : 0) | (sampler & 7) << 5);
    }
    static std::string Describe(uint8_t key);   // for the log
};
using GLDrawStates = std::bitset<GLDrawState::kKeys>;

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

    // --- Draw states (GLDrawState) ---------------------------------------------------------
    const GLDrawStates& drawn() const { return m_Drawn; }   // every state drawn so far
    // From now on a state drawn for the first time is logged as one the warm-up missed.
    void WarnOfNewStates() { m_WarnOfNew = true; }

private:
    void SetLighting(const GLProgram& p, const FrameLighting& l, const CameraView& view);
    void DrawSky(const FrameLighting& l, const CameraView& view);
    void DrawBatches(const RenderFrame& f, uint32_t first, uint32_t count, bool blended, RenderStats& stats);
    void DrawWater(const RenderFrame& f, const CameraView& view, RenderStats& stats);

    void Note(GLDrawState::Program program, bool blend, bool cull, bool scissor, uint8_t sampler) {
        const uint8_t key = GLDrawState::Key(program, blend, cull, scissor, sampler);
        if (!m_Drawn.test(key)) FirstDraw(key);
    }
    void FirstDraw(uint8_t key);

    const GLPrograms& m_Programs;
    GLDrawStates m_Drawn;
    bool m_WarnOfNew = false;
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
