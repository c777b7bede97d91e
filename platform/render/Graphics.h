// The renderer front end. Each frame, at the Render stage (order 0), it gathers the cameras, the
// light, the visible MeshRenderers, the water and this frame's immediate draws, batches repeated
// meshes and hands the frame to the active backend. The UI toolkit then calls DrawUI (order 100),
// which draws over the 3D scene in call order. Main thread only.
#pragma once

#include "platform/math/Color.h"
#include "platform/math/Vector.h"
#include "platform/render/RenderBackend.h"

#include <memory>
#include <string>

namespace Engine {

class Material;
struct Module;
class Mesh;
struct UIDrawList;

class Graphics {
public:
    // --- Setup (hosts) ---------------------------------------------------------------------
    static void SetBackend(std::unique_ptr<RenderBackend> backend);   // nullptr: the null backend
    static RenderBackend& backend();

    // --- Drawing ---------------------------------------------------------------------------
    // Draws a mesh this frame only (particles, debug shapes); mesh and material must outlive the frame.
    static void DrawMesh(const Mesh& mesh, const Material& material, const Matrix4x4& model,
                         Color tint = Color::White(), int subMesh = 0);
    static void DrawUI(const UIDrawList& list);                    // during the Render stage, after 3D

    // --- Warm-up ---------------------------------------------------------------------------
    // Asks the back end to draw the next part of its warm-up at the end of this frame's render
    // stage (a loading screen calls it each frame); true once every drawing state has been drawn,
    // so no shader variant is left for the driver to build in play. Always true headless.
    static bool WarmUp();

    // --- Settings --------------------------------------------------------------------------
    static bool batching();                                        // on by default
    static void SetBatching(bool enabled);                         // off: one draw per renderer

    // --- Figures and read-back ---------------------------------------------------------------
    static const RenderStats& stats();                             // of the last frame
    static int framesRendered();
    // The last frame's pixels, rows bottom to top; false under the null backend.
    static bool ReadPixels(std::vector<Color32>& out, int& width, int& height);
    // Waits until the device has drawn everything asked of it so far; only measurements need it.
    static void Finish();
    // PNG of the last frame, written as File::Write does (a device or pipe in place). Throws
    // std::system_error if it cannot be written whole and std::runtime_error if the backend has no
    // pixels (headless).
    static void SaveScreenshot(const std::string& path);
};

// Installs the render components and the 3D and present hooks (platform/host/Engine.h).
const Module& RenderModule();

}  // namespace Engine
