/*
 * Turns the scene's components and queued immediate draws into one RenderFrame per frame and
 * drives the active backend with it. RenderScene runs first at the render stage: it fills the
 * lighting, sorts the cameras, and for each one culls, sorts and batches what it sees before
 * calling the backend's BeginFrame and Render. UI draws are accepted from then until FinishFrame,
 * the present hook, ends the frame. All of this shares one GraphicsState, whose inFrame flag tells
 * DrawUI and FinishFrame whether a frame is open. DrawItems hold pointers, so the matrices they
 * refer to must stay put until EmitBatches has copied them into the frame.
 */
#include "platform/render/Graphics.h"
#include "platform/core/Application.h"
#include "platform/core/File.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/Module.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/UIDrawList.h"
#include "platform/render/WaterPlane.h"
#include "platform/render/null/NullBackend.h"

#include <stb_image_write.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>
#include <system_error>

namespace Engine {

void RegisterRenderComponents();   // RenderComponents.cpp

namespace {

// One mesh sub-mesh to draw with one material, before batching.
struct DrawItem {
    uint64_t key;                   // opaque: state order; transparent: far to near
    const Mesh* mesh;
    const Material* material;
    int subMesh;
    const Matrix4x4* model;         // into the transform's cache or the immediate list
    Color tint;
};

// A queued DrawMesh call. The matrix and tint are copies, but mesh and material are plain pointers
// that own nothing, so both objects must live until RenderScene has drawn and cleared the list.
struct ImmediateDraw {
    const Mesh* mesh;
    const Material* material;
    int subMesh;
    Matrix4x4 model;
    Color tint;
};

// Everything the front end keeps between calls. The vectors and the frame are cleared rather than
// rebuilt, so their storage can be reused from one frame to the next. The backend pointer is never
// null: it starts as a NullBackend, and SetBackend replaces a null argument with another.
struct GraphicsState {
    std::unique_ptr<RenderBackend> backend = std::make_unique<NullBackend>();
    bool batching = true;
    bool inFrame = false;
    bool warmUpAsked = false;              // WarmUp was called this frame
    bool warnedUIOutsideFrame = false;
    int framesRendered = 0;
    RenderFrame frame;
    std::vector<Camera*> cameras;               // this frame's, in depth order
    std::vector<DrawItem> opaque, transparent;  // one camera's, reused
    std::vector<ImmediateDraw> immediate;       // DrawMesh calls since the last render
};

// Built on first use, so the Graphics functions work before any host has set a backend.
GraphicsState& S() {
    static GraphicsState s;
    return s;
}

// Opaque order: queue, then lit/unlit program, then material, then mesh, so equal pairs sit together.
// Meshes go by their instance ids, not their addresses: where two surfaces meet at equal depth the
// one drawn last shows, and an address order would change with the heap's layout from run to run.
uint64_t OpaqueKey(const Material& m, const Mesh& mesh, int subMesh) {
    // Queues from -512 to 511 map to 0 to 1023 and fill ten bits; values beyond that share the end
    // slots. The default queue 0 becomes 512.
    const uint64_t queue = static_cast<uint64_t>(std::clamp(m.renderQueue + 512, 0, 1023));
    const uint64_t program = (m.shading == Shading::Lit ? 0u : 1u) | (m.doubleSided ? 2u : 0u);
    const uint64_t meshKey = static_cast<uint64_t>(mesh.GetInstanceID()) & 0xFFFFF;
    // From the top: 10 bits of queue, 2 of program, 24 of material, 20 of mesh and 8 of sub-mesh.
    // Each value is masked or clamped to its width, so none spills into a more important field.
    // Ids that differ only above their mask get equal keys, which can cost a batch but cannot mix
    // meshes, since EmitBatches compares the pointers themselves.
    return queue << 54 | program << 52 | (static_cast<uint64_t>(m.sortKey()) & 0xFFFFFF) << 28 |
           meshKey << 8 | static_cast<uint64_t>(subMesh & 0xFF);
}

// Transparent order: queue, then farther first. Non-negative floats order like their bit patterns,
// so the inverted bits put the farthest first.
uint64_t TransparentKey(const Material& m, float distance) {
    const uint64_t queue = static_cast<uint64_t>(std::clamp(m.renderQueue + 512, 0, 1023));
    // A negative float has its sign bit set and would break the bit order, so the distance is held
    // at zero or above.
    const float d = std::max(distance, 0.f);
    uint32_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    // For example, distance 1 has bits 3F800000 and inverts to C07FFFFF, while distance 2 has
    // 40000000 and inverts to BFFFFFFF. The farther one is smaller, so an ascending sort draws it
    // first.
    return queue << 54 | static_cast<uint64_t>(~bits) << 8;
}

// The six planes of a view volume, pointing inward, from its view-projection matrix.
struct Frustum {
    Vector4 planes[6];

    explicit Frustum(const Matrix4x4& viewProjection) {
        // glm stores columns, so after the transpose m[i] is row i of the matrix. A point is
        // inside when each clip coordinate lies between -w and w, which gives one plane for row 3
        // plus and one for row 3 minus each of rows 0 to 2.
        const Matrix4x4 m = glm::transpose(viewProjection);
        planes[0] = m[3] + m[0];
        planes[1] = m[3] - m[0];
        planes[2] = m[3] + m[1];
        planes[3] = m[3] - m[1];
        planes[4] = m[3] + m[2];
        planes[5] = m[3] - m[2];
        // Dividing by the normal's length makes the plane test in Sees a distance in world units,
        // comparable with a radius. The floor avoids a division by zero for a degenerate matrix.
        for (Vector4& p : planes) p /= std::max(1e-12f, glm::length(Vector3(p)));
    }
    // The mesh's box as a sphere in the world: cheap, and never culls what could show.
    bool Sees(const Mesh& mesh, const Matrix4x4& model) const {
        const Bounds& b = mesh.bounds();
        const Vector3 centre(model * Vector4(b.center, 1.f));
        // The matrix's first three columns are the object's axes in the world, and the longest
        // gives the largest scale. With extents (1, 1, 1) and scales 1, 1 and 2 the radius is
        // about 1.73 * 2 = 3.46.
        const float scale = std::max({glm::length(Vector3(model[0])), glm::length(Vector3(model[1])), glm::length(Vector3(model[2]))});
        const float radius = glm::length(b.extents) * scale;
        for (const Vector4& p : planes)
            if (glm::dot(Vector3(p), centre) + p.w < -radius) return false;
        // Passing all six planes does not prove the sphere is in view: one near a corner of the
        // volume may still be outside it. That costs a needless draw, not a missing object.
        return true;
    }
};

void AddItem(GraphicsState& s, const Mesh* mesh, const Material* material, int subMesh, const Matrix4x4* model,
             Color tint, const Vector3& cameraPosition) {
    if (material->transparent) {
        // Measured from the camera to the model's origin, not to its bounds or triangles, so a
        // large transparent mesh sorts by where its origin lies.
        const float distance = Vectors::Distance(Vector3((*model)[3]), cameraPosition);
        s.transparent.push_back({TransparentKey(*material, distance), mesh, material, subMesh, model, tint});
    } else {
        s.opaque.push_back({OpaqueKey(*material, *mesh, subMesh), mesh, material, subMesh, model, tint});
    }
}

void GatherRenderers(GraphicsState& s, const Camera& camera, const Vector3& cameraPosition, const Frustum& frustum) {
    for (MeshRenderer* r : MeshRenderer::active()) {
        if (!r->enabled()) continue;
        const GameObject* go = r->gameObject();
        // Layer 3 tests bit 3, value 8. The & 31 keeps the shift within the width of an int.
        if (!(camera.cullingMask & (1 << (go->layer() & 31)))) continue;
        const MeshFilter* filter = r->filter();
        const Mesh* mesh = filter ? filter->mesh() : nullptr;
        if (!mesh || mesh->vertexCount() == 0 || r->sharedMaterials.empty()) continue;
        // Kept as a pointer into the transform, so nothing may move the object between here and
        // EmitBatches.
        const Matrix4x4* model = &go->transform()->localToWorldMatrix();
        if (!frustum.Sees(*mesh, *model)) continue;
        const int materials = static_cast<int>(r->sharedMaterials.size());
        for (int sub = 0; sub < mesh->subMeshCount(); ++sub) {
            // When there are fewer materials than sub-meshes, the last one serves the rest: three
            // sub-meshes with two materials use 0, 1, 1. Surplus materials are not used.
            const Material* material = r->sharedMaterials[static_cast<size_t>(std::min(sub, materials - 1))].get();
            if (!material || mesh->GetTriangles(sub).empty()) continue;
            AddItem(s, mesh, material, sub, model, Color::White(), cameraPosition);
        }
    }
    // Immediate draws have no layer, so the culling mask does not apply and any camera whose
    // frustum holds them draws them. Their matrices are pointed to inside the list, which must not
    // grow until the batches are made.
    for (const ImmediateDraw& d : s.immediate)
        if (frustum.Sees(*d.mesh, d.model)) AddItem(s, d.mesh, d.material, d.subMesh, &d.model, d.tint, cameraPosition);
}

// Sorted items to batches: runs of one mesh, sub-mesh and material become one instanced draw.
uint32_t EmitBatches(GraphicsState& s, std::vector<DrawItem>& items) {
    std::sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) { return a.key < b.key; });
    RenderFrame& f = s.frame;
    // Batches from here on belong to this call. Without this mark the first item could merge into
    // the previous list's or camera's last batch, whose range is already recorded in a view.
    const uint32_t before = static_cast<uint32_t>(f.batches.size());
    for (const DrawItem& item : items) {
        // One instance is appended per item, in order, so a batch's instances are contiguous and a
        // first index plus a count describe them. Starting from an empty frame, items A, A, B give
        // batches (A, first 0, count 2) and (B, first 2, count 1). Only neighbours merge, so
        // transparent items keep their back-to-front order.
        const uint32_t instance = static_cast<uint32_t>(f.instances.size());
        f.instances.push_back({*item.model, item.tint});
        if (s.batching && f.batches.size() > before) {
            DrawBatch& last = f.batches.back();
            if (last.mesh == item.mesh && last.material == item.material && last.subMesh == item.subMesh) {
                ++last.instanceCount;
                continue;
            }
        }
        f.batches.push_back({item.mesh, item.material, item.subMesh, instance, 1});
    }
    return static_cast<uint32_t>(f.batches.size()) - before;
}

void FillLighting(FrameLighting& lighting) {
    lighting.look = RenderSettings::current();
    lighting.time = Time::time();
    if (const Light* sun = Light::sun()) {
        lighting.lightDirection = Vectors::Normalized(sun->transform()->forward());
        // A negative intensity counts as zero instead of subtracting light.
        const float i = std::max(0.f, sun->intensity);
        lighting.lightColor = Color(sun->color.r * i, sun->color.g * i, sun->color.b * i, 1.f);
    } else {
        // With no sun the colour is black, so the direction adds nothing, but it is still a valid
        // unit vector for the backend.
        lighting.lightDirection = Vector3(0.f, -1.f, 0.f);
        lighting.lightColor = Color(0.f, 0.f, 0.f, 1.f);
    }
}

void RenderScene() {
    GraphicsState& s = S();
    RenderFrame& f = s.frame;
    f.Clear();
    f.width = Screen::width();
    f.height = Screen::height();
    // The frame is still opened here, so that DrawUI and FinishFrame work as usual, and the
    // immediate list is emptied so it cannot grow from frame to frame.
    if (!s.backend->wantsScene()) {   // a back end that draws nothing is spared the gathering
        s.backend->BeginFrame(f.width, f.height);
        s.inFrame = true;
        s.immediate.clear();
        return;
    }
    FillLighting(f.lighting);

    // By depth, keeping the enabling order among equals; an insertion sort, as stable_sort allocates.
    s.cameras.assign(Camera::allCameras().begin(), Camera::allCameras().end());
    // Works on the copy, leaving the enabling order in Camera::allCameras alone. The strict
    // comparison never swaps equal depths: depths 1, 0, 0 become 0, 0, 1 with the two zeros in
    // their former order.
    for (size_t i = 1; i < s.cameras.size(); ++i)
        for (size_t j = i; j > 0 && s.cameras[j]->depth < s.cameras[j - 1]->depth; --j) std::swap(s.cameras[j], s.cameras[j - 1]);

    for (Camera* camera : s.cameras) {
        CameraView view;
        view.view = camera->worldToCameraMatrix();
        view.projection = camera->projectionMatrix();
        view.position = camera->transform()->position();
        // Rounded to the nearest pixel: x 0.5 on a 1281-pixel screen is 640.5 and becomes 641.
        view.viewportX = static_cast<int>(std::lround(camera->rect.x * static_cast<float>(f.width)));
        view.viewportY = static_cast<int>(std::lround(camera->rect.y * static_cast<float>(f.height)));
        view.viewportWidth = camera->pixelWidth();
        view.viewportHeight = camera->pixelHeight();
        view.clearColor = camera->clearFlags == CameraClearFlags::Skybox || camera->clearFlags == CameraClearFlags::SolidColor;
        // Depth mode clears depth alone, so this camera draws over the colours of earlier ones;
        // Nothing keeps both.
        view.clearDepth = camera->clearFlags != CameraClearFlags::Nothing;
        view.drawSky = camera->clearFlags == CameraClearFlags::Skybox;
        view.background = camera->backgroundColor;

        s.opaque.clear();
        s.transparent.clear();
        GatherRenderers(s, *camera, view.position, Frustum(view.projection * view.view));
        // The offsets are taken just before each list is emitted, as all cameras append to the
        // same batch array.
        view.firstOpaque = static_cast<uint32_t>(f.batches.size());
        view.opaqueCount = EmitBatches(s, s.opaque);
        view.firstTransparent = static_cast<uint32_t>(f.batches.size());
        view.transparentCount = EmitBatches(s, s.transparent);

        view.firstWater = static_cast<uint32_t>(f.water.size());
        for (WaterPlane* w : WaterPlane::active()) {
            // Water obeys the enabled flag and the culling mask but is not tested against the
            // frustum.
            if (!w->enabled() || !(camera->cullingMask & (1 << (w->gameObject()->layer() & 31)))) continue;
            f.water.push_back({w->mesh(), w->transform()->localToWorldMatrix(), Vector3(w->waveHeight, w->waveLength, w->waveSpeed),
                               w->deepColor, w->shallowColor, w->highlightColor});
        }
        view.waterCount = static_cast<uint32_t>(f.water.size()) - view.firstWater;
        f.cameras.push_back(view);
    }

    s.backend->BeginFrame(f.width, f.height);
    s.inFrame = true;
    s.backend->Render(f);
    // Cleared only after all cameras have drawn from it; a DrawMesh call made later waits for the
    // next frame.
    s.immediate.clear();
}

void FinishFrame() {
    GraphicsState& s = S();
    // No frame is open if the backend was swapped after RenderScene. A warm-up request then stays
    // pending until a frame does finish.
    if (!s.inFrame) return;
    // Must come before EndFrame, while the backend's frame is still open. The request is then
    // dropped, so each WarmUp call buys at most one step.
    if (s.warmUpAsked) s.backend->WarmUpStep();
    s.warmUpAsked = false;
    s.backend->EndFrame();
    s.inFrame = false;
    ++s.framesRendered;
}

}  // namespace

const Module& RenderModule() {
    static const Module m{"render", {"core"}, "cameras, lights, mesh filters and renderers; render stage: 3D scene, present",
                          [](ModuleSetup& setup) {
                              RegisterRenderComponents();
                              setup.AddHook(FrameStage::Render, Delegate<void()>(&RenderScene), HookOrder::Scene3D);
                              setup.AddHook(FrameStage::Render, Delegate<void()>(&FinishFrame), HookOrder::Present);
                              // Queued draws point at meshes and materials that may not survive a
                              // reset, so they are dropped with the render settings.
                              setup.OnReset(Delegate<void()>([] {
                                  RenderSettings::Reset();
                                  S().immediate.clear();
                              }));
                          }};
    return m;
}

void Graphics::SetBackend(std::unique_ptr<RenderBackend> backend) {
    GraphicsState& s = S();
    s.backend = backend ? std::move(backend) : std::make_unique<NullBackend>();
    // The new backend has not had a BeginFrame, so until the next RenderScene DrawUI draws nothing
    // and FinishFrame does not call EndFrame on it.
    s.inFrame = false;
}

RenderBackend& Graphics::backend() { return *S().backend; }

void Graphics::DrawMesh(const Mesh& mesh, const Material& material, const Matrix4x4& model, Color tint, int subMesh) {
    if (subMesh < 0 || subMesh >= mesh.subMeshCount())
        throw std::out_of_range("Graphics::DrawMesh: sub-mesh " + std::to_string(subMesh) + " of " + std::to_string(mesh.subMeshCount()));
    if (mesh.GetTriangles(subMesh).empty()) return;
    // Stores the addresses of mesh and material, so temporaries must not be passed.
    S().immediate.push_back({&mesh, &material, subMesh, model, tint});
}

void Graphics::DrawUI(const UIDrawList& list) {
    GraphicsState& s = S();
    if (!s.inFrame) {
        if (!s.warnedUIOutsideFrame) Debug::LogWarning("Graphics::DrawUI: called outside the render stage; nothing drawn");
        // Never reset, so the warning appears once per run rather than on each call.
        s.warnedUIOutsideFrame = true;
        return;
    }
    s.backend->DrawUI(list);
}

bool Graphics::WarmUp() {
    GraphicsState& s = S();
    if (s.backend->warmedUp()) return true;
    // Only a request: the step itself runs in FinishFrame, so a caller has to ask again each frame
    // until this returns true.
    s.warmUpAsked = true;
    return false;
}

bool Graphics::batching() { return S().batching; }
void Graphics::SetBatching(bool enabled) { S().batching = enabled; }
const RenderStats& Graphics::stats() { return S().backend->stats(); }
int Graphics::framesRendered() { return S().framesRendered; }

bool Graphics::ReadPixels(std::vector<Color32>& out, int& width, int& height) { return S().backend->ReadPixels(out, width, height); }

void Graphics::Finish() { S().backend->Finish(); }

void Graphics::SaveScreenshot(const std::string& path) {
    std::vector<Color32> pixels;
    int w = 0, h = 0;
    if (!ReadPixels(pixels, w, h) || w <= 0 || h <= 0)
        throw std::runtime_error("Graphics::SaveScreenshot: no rendered frame to save (headless renders nothing)");
    // PNG rows go top to bottom; ours go bottom to top. Encoded in memory, then written as one
    // file, so a write that fails (a full disk) is seen: stb's own file writer does not check.
    std::string png;
    // The flip setting is global to stb, so it is switched back right after encoding, before any
    // throw, to leave other users of the library unaffected.
    stbi_flip_vertically_on_write(1);
    const auto append = [](void* out, void* data, int size) { static_cast<std::string*>(out)->append(static_cast<const char*>(data), static_cast<size_t>(size)); };
    // Four channels of one byte each, so a row is w * 4 bytes. The callback may be called more
    // than once, which is why it appends to the string passed as its context.
    const int ok = stbi_write_png_to_func(append, &png, w, h, 4, pixels.data(), w * 4);
    stbi_flip_vertically_on_write(0);
    if (!ok) throw std::runtime_error("Graphics::SaveScreenshot: the frame did not encode as PNG");
    if (const std::error_code error = File::Write(path, png)) throw std::system_error(error, "cannot write screenshot \"" + path + "\"");
}

}  // namespace Engine
