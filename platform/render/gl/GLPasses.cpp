/*
 * Draws one frame with GL: the 3D scene camera by camera, then UI lists on top. BeginFrame must
 * come first, since it moves the stream buffers on and notes their byte totals; Scene and UI then
 * append to those buffers, and CountStreamed reports what was added since. Meshes and textures
 * come from GLResources, which uploads them on first use or after a change, so asking for one can
 * alter GL bindings in the middle of a pass. Draws also note their state key, which reveals states
 * met for the first time.
 */
#include "platform/render/gl/GLPasses.h"
#include "platform/core/Log.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/UIDrawList.h"
#include "platform/render/gl/GLPrograms.h"
#include "platform/render/gl/GLResources.h"

#include <algorithm>
#include <cstddef>
#include <string>

namespace Engine {

// Takes apart what Key packed: bits 0-1 program, 2 blend, 3 cull, 4 scissor, 5-7 sampler. For
// example a scissored UI draw with the white texture is 3 + 4 + 16 + (6 << 5) = 215, which reads
// back as ui, blend on, cull off, scissor on, point, repeating. The names must stay in the order
// of the Program enum.
std::string GLDrawState::Describe(uint8_t key) {
    static const char* const programs[] = {"mesh", "water", "sky", "ui"};
    const auto on = [](bool b) { return b ? "on" : "off"; };
    const uint8_t sampler = key >> 5;
    return std::string("program ") + programs[key & 3] + ", blend " + on(key & 4) + ", cull " + on(key & 8) + ", scissor " + on(key & 16) +
           ", texture " + (sampler & kBilinear ? "bilinear" : "point") + (sampler & kRepeat ? " repeating" : " clamped") +
           (sampler & kPowerOfTwo ? "" : " of other sides than powers of two");
}

// Reached from Note only while the key's bit is still clear. Setting the bit here means a state is
// logged at most once, and one drawn before WarnOfNewStates is not logged at all.
void GLPasses::FirstDraw(uint8_t key) {
    m_Drawn.set(key);
    if (m_WarnOfNew)
        Debug::LogWarning("GL: a draw state the warm-up did not prepare (" + GLDrawState::Describe(key) +
                          "): the driver builds its shader variant during play");
}

GLPasses::GLPasses(const GLPrograms& programs, GLResources& resources) : m_Programs(programs), m_Resources(resources) {
    // The sky's vertex array keeps no attributes enabled, but the core profile refuses to draw
    // without a vertex array bound.
    glGenVertexArrays(1, &m_SkyVao);
    glGenVertexArrays(1, &m_UiVao);
    glBindVertexArray(m_UiVao);
    // Position, uv and colour. Only the enabling is done once; UI sets the pointers for each list,
    // because the data's offset changes.
    for (GLuint a = 0; a < 3; ++a) glEnableVertexAttribArray(a);
    glBindVertexArray(0);
}

GLPasses::~GLPasses() {
    glDeleteVertexArrays(1, &m_SkyVao);
    glDeleteVertexArrays(1, &m_UiVao);
}

// Must run before the frame's first Scene or UI, or their writes would fall outside the span that
// CountStreamed measures.
void GLPasses::BeginFrame() {
    m_Instances.NextFrame();
    m_UiVertices.NextFrame();
    m_UiIndices.NextFrame();
    m_AtFrameStart = StreamTotals();
}

// The buffers' counters keep running across frames, so the frame's share is the difference: 5000
// bytes written now against 3800 at the start gives 1200.
void GLPasses::CountStreamed(RenderStats& stats) const {
    const Totals now = StreamTotals();
    stats.streamedBytes = static_cast<int64_t>(now.written - m_AtFrameStart.written);
    stats.uploadedBytes = static_cast<int64_t>(now.uploaded - m_AtFrameStart.uploaded);
}

GLPasses::Totals GLPasses::StreamTotals() const {
    Totals t;
    for (const GLStreamBuffer* b : {&m_Instances, &m_UiVertices, &m_UiIndices}) {
        t.written += b->writtenBytes();
        t.uploaded += b->uploadedBytes();
    }
    return t;
}

// --- Scene ---------------------------------------------------------------------------------------

void GLPasses::Scene(const RenderFrame& f, RenderStats& stats) {
    // Every instance of the frame in one upload; batches point into it.
    if (!f.instances.empty()) m_InstanceOffset = m_Instances.Write(f.instances.data(), f.instances.size() * sizeof(InstanceData));

    glEnable(GL_DEPTH_TEST);
    // Less-or-equal rather than less, so the sky at the far plane still passes where the depth
    // buffer holds its cleared value.
    glDepthFunc(GL_LEQUAL);
    glFrontFace(GL_CW);   // clockwise front faces, as seen in the left-handed world
    glCullFace(GL_BACK);
    for (const CameraView& view : f.cameras) {
        ++stats.cameras;
        glViewport(view.viewportX, view.viewportY, view.viewportWidth, view.viewportHeight);
        // glClear ignores the viewport but obeys the scissor, so this keeps one camera's clear
        // from wiping the rectangles of others.
        glScissor(view.viewportX, view.viewportY, view.viewportWidth, view.viewportHeight);
        glEnable(GL_SCISSOR_TEST);
        GLbitfield clear = 0;
        if (view.clearColor) {
            glClearColor(view.background.r, view.background.g, view.background.b, view.background.a);
            clear |= GL_COLOR_BUFFER_BIT;
        }
        if (view.clearDepth) clear |= GL_DEPTH_BUFFER_BIT;
        // The depth mask also governs glClear: with it off, the depth buffer would keep its old
        // contents.
        glDepthMask(GL_TRUE);
        if (clear) glClear(clear);
        glDisable(GL_SCISSOR_TEST);

        // Uniform calls write to the program in use, so it must be chosen before SetLighting.
        glUseProgram(m_Programs.mesh.id);
        SetLighting(m_Programs.mesh, f.lighting, view);
        DrawBatches(f, view.firstOpaque, view.opaqueCount, false, stats);
        if (view.drawSky) DrawSky(f.lighting, view);
        // Water blends with what is already in the target, so the opaque batches and the sky have
        // to be there first. The depth mask is on at this point, so water also writes depth, and
        // transparent batches drawn later are hidden where they lie behind it.
        DrawWater(f, view, stats);
        if (view.transparentCount) {
            // The lighting set above is still in place, since uniforms belong to the program and
            // survive the switch to sky and water.
            glUseProgram(m_Programs.mesh.id);
            DrawBatches(f, view.firstTransparent, view.transparentCount, true, stats);
        }
    }
    glBindVertexArray(0);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
}

// Serves both the mesh and the water program, which must be in use already. A uniform that a
// program lacks has location -1, and GL ignores writes to it.
void GLPasses::SetLighting(const GLProgram& p, const FrameLighting& l, const CameraView& view) {
    SetMat4(p.viewProjection, view.projection * view.view);
    SetVec3(p.camera, view.position);
    SetVec3(p.lightDirection, l.lightDirection);
    SetColor3(p.lightColor, l.lightColor);
    const Color ambient = l.look.ambientLight * l.look.ambientIntensity;
    SetColor3(p.ambient, ambient);
    // The fog kind travels as a number in the vector's first component: 0 none, 1 linear, 2
    // exponential, 3 for the remaining mode.
    const float mode = !l.look.fog ? 0.f : l.look.fogMode == FogMode::Linear ? 1.f : l.look.fogMode == FogMode::Exponential ? 2.f : 3.f;
    glUniform4f(p.fog, mode, l.look.fogStartDistance, l.look.fogEndDistance, l.look.fogDensity);
    SetColor3(p.fogColor, l.look.fogColor);
}

void GLPasses::DrawSky(const FrameLighting& l, const CameraView& view) {
    glUseProgram(m_Programs.sky.id);
    // The inverse leads from clip space back to the world, undoing the same product that
    // SetLighting passes on.
    SetMat4(m_Programs.sky.inverseViewProjection, glm::inverse(view.projection * view.view));
    SetVec3(m_Programs.sky.camera, view.position);
    SetColor3(m_Programs.sky.top, l.look.skyTopColor);
    SetColor3(m_Programs.sky.horizon, l.look.skyHorizonColor);
    SetColor3(m_Programs.sky.bottom, l.look.skyBottomColor);
    SetVec3(m_Programs.sky.lightDirection, l.lightDirection);
    SetColor3(m_Programs.sky.lightColor, l.lightColor);
    glUniform1f(m_Programs.sky.sunSize, l.look.sunSize);
    // Drawn after opaque objects at the far plane: only the pixels they left uncovered are shaded.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // The sky is tested against depth but leaves none behind.
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(m_SkyVao);
    Note(GLDrawState::Sky, false, false, false, 0);
    // No attribute array is enabled, so the vertex shader has only the vertex number to place the
    // single triangle by.
    glDrawArrays(GL_TRIANGLES, 0, 3);
    // Water and the next camera's depth clear need the mask on again.
    glDepthMask(GL_TRUE);
}

// Draws a run of f.batches, one instanced call per batch. Neighbouring batches of one material
// share its uniforms and texture, so the order of the batches decides how often these are set.
void GLPasses::DrawBatches(const RenderFrame& f, uint32_t first, uint32_t count, bool blended, RenderStats& stats) {
    if (count == 0) return;
    glUseProgram(m_Programs.mesh.id);
    glActiveTexture(GL_TEXTURE0);
    glUniform1i(m_Programs.mesh.texture, 0);
    if (blended) {
        glEnable(GL_BLEND);
        // Alpha has its own factors so that coverage adds up: alpha 0.5 over an opaque 1 gives 0.5
        // + 1 × 0.5 = 1, where the colour factors would give 0.75.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
    } else {
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
    }
    const Material* bound = nullptr;
    for (uint32_t i = first; i < first + count; ++i) {
        const DrawBatch& b = f.batches[i];
        // Has to precede the vertex array binding below, because creating or uploading a mesh
        // binds others. The reference holds only until another MeshOf call, which may grow the
        // slot list. The cast is there because MeshOf records the handle and uploaded version in
        // the mesh.
        GLMeshSlot& slot = m_Resources.MeshOf(const_cast<Mesh&>(*b.mesh));
        const uint32_t indices = slot.subCount[static_cast<size_t>(b.subMesh)];
        if (indices == 0) continue;
        if (b.material != bound) {
            const Material& m = *b.material;
            SetColor4(m_Programs.mesh.color, m.color);
            SetColor3(m_Programs.mesh.emission, m.emission);
            glUniform1i(m_Programs.mesh.lit, m.shading == Shading::Lit ? 1 : 0);
            glUniform1i(m_Programs.mesh.flat, m.flatShading ? 1 : 0);
            glUniform4f(m_Programs.mesh.textureTransform, m.mainTextureScale.x, m.mainTextureScale.y, m.mainTextureOffset.x, m.mainTextureOffset.y);
            glBindTexture(GL_TEXTURE_2D, m_Resources.TextureOf(m.mainTexture.get()));
            if (m.doubleSided) glDisable(GL_CULL_FACE);
            else glEnable(GL_CULL_FACE);
            // Blending is fixed for the whole call and the rest follows from the material, so
            // noting the state once per material change is enough.
            Note(GLDrawState::Mesh, blended, !m.doubleSided, false, GLResources::SamplerOf(m.mainTexture.get()));
            bound = b.material;
        }
        glBindVertexArray(slot.vao);
        // glVertexAttribPointer records whichever buffer is bound here, so the instance buffer
        // must be bound before the pointers are set.
        glBindBuffer(GL_ARRAY_BUFFER, m_Instances.id());
        const auto stride = static_cast<GLsizei>(sizeof(InstanceData));
        // OpenGL 3.3 has no draw call that takes a first instance, so each batch shifts the
        // attribute pointers to its own first instance instead.
        const size_t base = static_cast<size_t>(m_InstanceOffset) + static_cast<size_t>(b.firstInstance) * sizeof(InstanceData);
        // Attributes 4 to 7 read the first four Vector4 of InstanceData and 8 its tint. These
        // numbers must match the ones MeshOf enables with a divisor of 1.
        for (GLuint c = 0; c < 4; ++c)
            glVertexAttribPointer(4 + c, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + c * sizeof(Vector4)));
        glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + offsetof(InstanceData, tint)));
        // The offset is in bytes, four per index: a sub-mesh starting at index 36 begins at byte
        // 144.
        glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(indices), GL_UNSIGNED_INT,
                                reinterpret_cast<void*>(static_cast<size_t>(slot.subFirst[static_cast<size_t>(b.subMesh)]) * 4),
                                static_cast<GLsizei>(b.instanceCount));
        ++stats.drawCalls;
        stats.instances += static_cast<int>(b.instanceCount);
        // 36 indices drawn for 10 instances count as 12 × 10 = 120 triangles.
        stats.triangles += static_cast<int>(indices / 3 * b.instanceCount);
    }
    glDepthMask(GL_TRUE);
}

void GLPasses::DrawWater(const RenderFrame& f, const CameraView& view, RenderStats& stats) {
    if (view.waterCount == 0) return;
    glUseProgram(m_Programs.water.id);
    SetLighting(m_Programs.water, f.lighting, view);
    glUniform1f(m_Programs.water.time, f.lighting.time);
    SetColor3(m_Programs.water.sky, f.lighting.look.skyHorizonColor);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Both sides of the surface are drawn. Transparent batches set culling again with their first
    // material.
    glDisable(GL_CULL_FACE);
    for (uint32_t i = view.firstWater; i < view.firstWater + view.waterCount; ++i) {
        const WaterDraw& w = f.water[i];
        GLMeshSlot& slot = m_Resources.MeshOf(const_cast<Mesh&>(*w.mesh));
        SetMat4(m_Programs.water.model, w.model);
        SetVec3(m_Programs.water.wave, w.wave);
        SetColor4(m_Programs.water.deep, w.deep);
        SetColor4(m_Programs.water.shallow, w.shallow);
        SetColor4(m_Programs.water.highlight, w.highlight);
        Note(GLDrawState::Water, true, false, false, 0);
        glBindVertexArray(slot.vao);
        // Only sub-mesh 0 is drawn. Its indices start the buffer, hence the null offset, and the
        // mesh needs at least one sub-mesh.
        const uint32_t indices = slot.subCount[0];
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices), GL_UNSIGNED_INT, nullptr);
        ++stats.drawCalls;
        ++stats.instances;
        stats.triangles += static_cast<int>(indices / 3);
    }
    glDisable(GL_BLEND);
}

// --- UI ------------------------------------------------------------------------------------------

void GLPasses::UI(const UIDrawList& list, RenderStats& stats) {
    // Counted before the check, so empty lists are included.
    ++stats.uiDrawLists;
    if (list.commands.empty() || list.vertices.empty()) return;
    glUseProgram(m_Programs.ui.id);
    SetMat4(m_Programs.ui.toClip, list.toClip);
    glUniform1i(m_Programs.ui.texture, 0);
    glActiveTexture(GL_TEXTURE0);
    // The lists of a frame lie one after another in the frame's buffers.
    glBindVertexArray(m_UiVao);   // the index buffer binding belongs to the vertex array
    const auto vertices = static_cast<size_t>(m_UiVertices.Write(list.vertices.data(), list.vertices.size() * sizeof(UIVertex)));
    const auto stride = static_cast<GLsizei>(sizeof(UIVertex));
    // The pointers start at this list's first vertex, so its indices can count from 0 wherever the
    // list lies in the buffer.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(vertices + offsetof(UIVertex, position)));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(vertices + offsetof(UIVertex, uv)));
    // Normalized: a byte of 255 reaches the shader as 1.0.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(vertices + offsetof(UIVertex, color)));
    const auto indices = static_cast<size_t>(m_UiIndices.Write(list.indices.data(), list.indices.size() * sizeof(uint32_t)));
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    for (const UIDrawCommand& c : list.commands) {
        if (c.indexCount == 0 || c.firstIndex + c.indexCount > list.indices.size()) continue;
        if (c.clip) {
            glEnable(GL_SCISSOR_TEST);
            // GL rejects a negative width or height and would keep the previous rectangle; clamped
            // to 0, the clip hides everything.
            glScissor(c.clipX, c.clipY, std::max(0, c.clipWidth), std::max(0, c.clipHeight));
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        glBindTexture(GL_TEXTURE_2D, m_Resources.TextureOf(c.texture));
        Note(GLDrawState::UI, true, false, c.clip, GLResources::SamplerOf(c.texture));
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(c.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(indices + static_cast<size_t>(c.firstIndex) * sizeof(uint32_t)));
        ++stats.uiCommands;
        stats.uiTriangles += static_cast<int>(c.indexCount / 3);
    }
    // The last command may have left the scissor on, which would cut later clears and copies.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glBindVertexArray(0);
}

}  // namespace Engine
