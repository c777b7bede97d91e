// What a render backend implements, and the frame it is handed. The renderer front end
// (Graphics) gathers cameras, lights and renderers into a RenderFrame each frame; a backend
// only draws what it is given. Backends live in their own folders (gl/, null/).
#pragma once

#include "platform/math/Color.h"
#include "platform/math/Vector.h"
#include "platform/render/RenderSettings.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Engine {

class Material;
class Mesh;
class Texture;
struct UIDrawList;

// One drawn copy of a mesh: where it is and a tint multiplied into the material colour.
struct InstanceData {
    Matrix4x4 model{1.f};
    Color tint = Color::White();
};

// Consecutive instances of one mesh sub-mesh with one material.
struct DrawBatch {
    const Mesh* mesh = nullptr;
    const Material* material = nullptr;
    int subMesh = 0;
    uint32_t firstInstance = 0;          // into RenderFrame::instances
    uint32_t instanceCount = 0;
};

struct WaterDraw {
    const Mesh* mesh = nullptr;
    Matrix4x4 model{1.f};
    Vector3 wave{0.f};                   // height, length, speed (world units, per second)
    Color deep, shallow, highlight;      // the plane's colours
};

struct CameraView {
    Matrix4x4 view{1.f};                 // world to camera (left-handed, +z forward)
    Matrix4x4 projection{1.f};           // camera to GL clip space
    Vector3 position{0.f};
    int viewportX = 0, viewportY = 0, viewportWidth = 0, viewportHeight = 0;   // pixels
    bool clearColor = true, clearDepth = true, drawSky = true;
    Color background = Color::Black();
    // Ranges into RenderFrame::batches: opaque (sorted by state), then transparent (back to front).
    uint32_t firstOpaque = 0, opaqueCount = 0;
    uint32_t firstTransparent = 0, transparentCount = 0;
    uint32_t firstWater = 0, waterCount = 0;
};

struct FrameLighting {
    Vector3 lightDirection{0.f, -1.f, 0.f};   // the way the light travels, unit length
    Color lightColor = Color::Black();        // colour × intensity; black without a light
    RenderSettings::Look look;
    float time = 0.f;                         // seconds, for the water
};

struct RenderFrame {
    int width = 0, height = 0;                // the screen in pixels
    FrameLighting lighting;
    std::vector<CameraView> cameras;          // in drawing order
    std::vector<DrawBatch> batches;
    std::vector<InstanceData> instances;
    std::vector<WaterDraw> water;

    void Clear() { cameras.clear(); batches.clear(); instances.clear(); water.clear(); }   // keeps capacity
};

// Figures of one frame, as the backend drew it.
struct RenderStats {
    int cameras = 0;
    int drawCalls = 0;                        // 3D draw calls (one per batch)
    int instances = 0;                        // mesh copies drawn
    int triangles = 0;
    int uiDrawLists = 0;
    int uiCommands = 0;
    int uiTriangles = 0;
    int64_t streamedBytes = 0;                // per-frame vertex, index and instance data of the frame
    int64_t uploadedBytes = 0;                // the part of it that differed from what the GPU held
};

struct GraphicsDeviceInfo {
    std::string name = "Null Device";
    std::string vendor = "Bridge Herd";
    std::string version = "null 1.0";
    int memoryMB = 0;
};

class RenderBackend {
public:
    virtual ~RenderBackend() = default;

    // --- One frame: Begin, Render (3D), any DrawUI in call order, End --------------------------
    virtual void BeginFrame(int width, int height) = 0;
    virtual void Render(const RenderFrame& frame) = 0;
    virtual void DrawUI(const UIDrawList& list) = 0;
    virtual void EndFrame() = 0;                          // makes the frame ready to present

    // --- Resources (objects tell the backend when they go) --------------------------------------
    virtual void ReleaseMesh(Mesh& mesh) = 0;
    virtual void ReleaseTexture(Texture& texture) = 0;

    // --- Reading back ----------------------------------------------------------------------
    // The last finished frame, rows bottom to top; false when nothing can be read (null backend).
    virtual bool ReadPixels(std::vector<Color32>& out, int& width, int& height) = 0;
    // Waits until everything asked of the device so far is drawn (measuring what a frame costs).
    virtual void Finish() {}

    // --- Figures -----------------------------------------------------------------------------
    virtual const RenderStats& stats() const = 0;         // of the last frame
    virtual GraphicsDeviceInfo deviceInfo() const = 0;
    virtual bool drawsPixels() const = 0;                 // false for the null backend
    // Whether Render wants the 3D frame at all: without it the renderer gathers nothing.
    virtual bool wantsScene() const { return true; }

    // --- Warm-up (a loading screen's frames) ---------------------------------------------------
    // Draws the next few of every drawing state the back end has, off screen, inside the frame
    // (before EndFrame), so the driver builds their shader variants before play needs them.
    virtual void WarmUpStep() {}
    virtual bool warmedUp() const { return true; }        // every state drawn once
};

}  // namespace Engine
