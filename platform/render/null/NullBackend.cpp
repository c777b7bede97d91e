/*
 * Tallies what a frame would draw without calling a graphics API: BeginFrame clears the running
 * counts, Render and DrawUI add to them, and EndFrame publishes them to stats().
 */
#include "platform/render/null/NullBackend.h"
#include "platform/render/Mesh.h"
#include "platform/render/Texture.h"
#include "platform/render/UIDrawList.h"

namespace Engine {

void NullBackend::BeginFrame(int, int) { m_Current = {}; }

void NullBackend::Render(const RenderFrame& frame) {
    m_Current.cameras += static_cast<int>(frame.cameras.size());
    for (const CameraView& view : frame.cameras) {
        // Runs once per camera view and range, so a batch inside two views' ranges counts twice.
        auto count = [&](uint32_t first, uint32_t n) {
            for (uint32_t i = first; i < first + n; ++i) {
                const DrawBatch& b = frame.batches[i];
                ++m_Current.drawCalls;
                m_Current.instances += static_cast<int>(b.instanceCount);
                // Ten instances of a sub-mesh with 36 indices add 10 * 36 / 3 = 120 triangles.
                m_Current.triangles += static_cast<int>(b.instanceCount * b.mesh->GetTriangles(b.subMesh).size() / 3);
            }
        };
        count(view.firstOpaque, view.opaqueCount);
        count(view.firstTransparent, view.transparentCount);
        // Water has no instancing: an entry is one draw of its whole mesh.
        for (uint32_t i = view.firstWater; i < view.firstWater + view.waterCount; ++i) {
            ++m_Current.drawCalls;
            ++m_Current.instances;
            m_Current.triangles += frame.water[i].mesh->indexCount() / 3;
        }
    }
}

void NullBackend::DrawUI(const UIDrawList& list) {
    ++m_Current.uiDrawLists;
    m_Current.uiCommands += static_cast<int>(list.commands.size());
    for (const UIDrawCommand& c : list.commands) m_Current.uiTriangles += static_cast<int>(c.indexCount / 3);
}

// No GPU object exists to free, so clearing the handle is enough.
void NullBackend::ReleaseMesh(Mesh& mesh) { mesh.backendHandle = 0; }
void NullBackend::ReleaseTexture(Texture& texture) { texture.backendHandle = 0; }

}  // namespace Engine
