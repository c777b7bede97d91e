/*
 * Keeps the list of enabled canvases, sizes and places a root canvas's rectangle, and flattens the
 * graphics below it into one draw list. Setters store their value and lay out again only while
 * active; OnEnable picks up whatever was set before. ApplyRootLayout works out m_AppliedScale and
 * the root transform, and BuildDrawList depends on both, so layout has to come first. Nested
 * canvases take their scale and camera from the topmost canvas.
 */
#include "platform/ui/Canvas.h"
#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "platform/math/Mathf.h"
#include "platform/render/Camera.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/detail/CanvasWalk.h"
#include "platform/ui/detail/UIStages.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace Engine {

namespace {
// Transform setters mark the whole subtree dirty, so the per-frame layout writes only changes.
void SetLocalScaleIfChanged(Transform* t, const Vector3& s) { if (t->localScale() != s) t->SetLocalScale(s); }
// q and -q describe the same rotation, so the absolute dot product is compared; plain inequality
// would dirty the subtree over a mere sign flip.
void SetRotationIfChanged(Transform* t, const Quaternion& q) {
    if (std::abs(glm::dot(t->rotation(), q)) < 1.f - 1e-7f) t->SetRotation(q);
}
void SetPositionIfChanged(Transform* t, const Vector3& p) { if (t->position() != p) t->SetPosition(p); }

Color32 ToColor32(const Color& c) {
    // Adding 0.5 before the cast rounds to nearest: 0.5 becomes 127.5, then 128. The clamp keeps
    // the result within a byte.
    auto q = [](float v) { return static_cast<uint8_t>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); };
    return {q(c.r), q(c.g), q(c.b), q(c.a)};
}
}  // namespace

// Erases again even though OnDisable does, so the shared list cannot keep a pointer to a destroyed
// canvas; erasing an absent entry does nothing.
Canvas::~Canvas() { std::erase(detail::UIStages::canvases(), this); }

void Canvas::OnAttached() { gameObject()->AddComponent<RectTransform>(); }

void Canvas::OnEnable() {
    auto& list = detail::UIStages::canvases();
    // The list must hold a canvas once, or code walking it would handle that canvas twice.
    if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
    ApplyRootLayout();
}

void Canvas::OnDisable() { std::erase(detail::UIStages::canvases(), this); }

const std::vector<Canvas*>& Canvas::allCanvases() { return detail::UIStages::canvases(); }

void Canvas::SetRenderMode(RenderMode mode) {
    m_RenderMode = mode;
    if (isActiveAndEnabled()) ApplyRootLayout();
}

Camera* Canvas::worldCamera() const { return m_WorldCamera.Get(); }

void Canvas::SetWorldCamera(Camera* camera) {
    m_WorldCamera = camera;
    if (isActiveAndEnabled()) ApplyRootLayout();
}

void Canvas::SetPlaneDistance(float d) {
    m_PlaneDistance = d;
    if (isActiveAndEnabled()) ApplyRootLayout();
}

void Canvas::SetScaleFactor(float scale) {
    // The floor of 0.01 keeps a zero or negative scale from reaching the division in
    // ApplyRootLayout.
    m_ScaleFactor = std::max(scale, 0.01f);
    if (isActiveAndEnabled()) ApplyRootLayout();
}

// The cast is unchecked and relies on the object's transform being the RectTransform that
// OnAttached asks for.
RectTransform* Canvas::rectTransform() const { return static_cast<RectTransform*>(transform()); }

bool Canvas::isRootCanvas() const {
    const Transform* p = transform()->parent();
    return !p || !p->gameObject()->GetComponentInParent<Canvas>(true);
}

Canvas* Canvas::rootCanvas() const {
    const Canvas* root = this;
    // Walks to the very top and keeps the last canvas found, so with several nested levels the
    // outermost wins. A disabled canvas still counts.
    for (const Transform* t = transform()->parent(); t; t = t->parent())
        if (const Canvas* c = t->gameObject()->GetComponent<Canvas>()) root = c;
    return const_cast<Canvas*>(root);
}

Camera* Canvas::eventCamera() const {
    const Canvas* root = rootCanvas();
    // The root's mode decides, whatever mode is set on a nested canvas.
    switch (root->m_RenderMode) {
        case RenderMode::ScreenSpaceOverlay: return nullptr;
        case RenderMode::ScreenSpaceCamera: return root->m_WorldCamera.Get();
        case RenderMode::WorldSpace: return root->m_WorldCamera ? root->m_WorldCamera.Get() : Camera::main();
    }
    return nullptr;
}

void Canvas::ApplyRootLayout() {
    if (!isRootCanvas()) {
        // A nested canvas keeps its own rectangle and only copies the scale, which is current only
        // if the root was laid out before it.
        m_AppliedScale = rootCanvas()->scaleFactor();
        return;
    }
    if (m_RenderMode == RenderMode::WorldSpace) {   // placed and sized by its owner
        m_AppliedScale = 1.f;
        return;
    }
    // A camera canvas with no camera leaves this null and is then laid out exactly like an
    // overlay.
    const Camera* camera = m_RenderMode == RenderMode::ScreenSpaceCamera ? m_WorldCamera.Get() : nullptr;
    const Vector2 pixels = camera ? Vector2(camera->pixelWidth(), camera->pixelHeight())
                                  : Vector2(std::max(1, Screen::width()), std::max(1, Screen::height()));
    const CanvasScaler* scaler = GetComponent<CanvasScaler>();
    // An enabled scaler takes precedence over m_ScaleFactor.
    const float scale = scaler && scaler->enabled() ? scaler->ComputeScaleFactor(pixels, Screen::dpi()) : m_ScaleFactor;
    // Zero, negative, infinite and NaN scales fall back to 1, because the pixel size is divided by
    // this value next.
    m_AppliedScale = scale > 0.f && std::isfinite(scale) ? scale : 1.f;

    RectTransform* rt = rectTransform();
    // For example, 1080×1920 pixels at scale 2 give a 540×960 rectangle, which the local scale of
    // 2 below brings back to full pixel size.
    const Vector2 size = pixels / m_AppliedScale;
    rt->SetPivot({0.5f, 0.5f});
    rt->SetSizeDelta(size);
    if (!camera) {
        SetLocalScaleIfChanged(rt, Vector3(m_AppliedScale, m_AppliedScale, 1.f));
        SetRotationIfChanged(rt, Quaternion(1.f, 0.f, 0.f, 0.f));
        // The pivot is central, so placing it at half the pixel size puts the lower left corner at
        // the world origin. World units then equal pixels, as the orthographic matrix in
        // BuildDrawList expects.
        SetPositionIfChanged(rt, Vector3(pixels * 0.5f, 0.f));
        return;
    }
    // In front of the camera, filling its view. A distance outside the clip range (0 included)
    // would put the canvas where the camera cannot see it, so it is kept just inside.
    const float nearest = camera->nearClipPlane * 1.001f, farthest = camera->farClipPlane * 0.999f;
    // std::clamp requires its upper bound not to be below the lower one, hence the max for a
    // camera with a very thin clip range.
    const float distance = std::clamp(m_PlaneDistance, nearest, std::max(nearest, farthest));
    const Transform* ct = camera->transform();
    const float viewHeight = camera->orthographic ? 2.f * camera->orthographicSize
                                                  : 2.f * distance * std::tan(camera->fieldOfView * 0.5f * Mathf::Deg2Rad);
    // World units per canvas unit. A 60 degree view at distance 100 is about 115.5 units high, so
    // a canvas 960 units high gets a scale of about 0.12.
    const float unit = viewHeight / size.y;
    SetLocalScaleIfChanged(rt, Vector3(unit, unit, unit));
    SetRotationIfChanged(rt, ct->rotation());
    SetPositionIfChanged(rt, ct->position() + ct->forward() * distance);
}

// Called on a nested canvas, this refreshes the root's list and leaves the nested canvas's own
// list untouched.
void Canvas::ForceUpdateCanvas() {
    rootCanvas()->ApplyRootLayout();
    rootCanvas()->BuildDrawList();
}

void Canvas::BuildDrawList() {
    static detail::CanvasWalk walk;   // main thread only; capacity is kept between frames
    // Cleared before the early return below, so a canvas without a camera ends up with an empty
    // list, not last frame's content.
    m_DrawList.Clear();
    m_DrawList.sortingOrder = sortingOrder;
    const Camera* camera = eventCamera();
    if (m_RenderMode == RenderMode::WorldSpace && !camera) return;   // nothing can see it
    if (camera) {
        m_DrawList.toClip = camera->projectionMatrix() * camera->worldToCameraMatrix();
    } else {
        // Maps screen pixels straight to clip space, with a deep z range so that tilted or offset
        // elements are not cut off.
        m_DrawList.toClip = glm::orthoLH_NO(0.f, static_cast<float>(std::max(1, Screen::width())), 0.f,
                                            static_cast<float>(std::max(1, Screen::height())), -10000.f, 10000.f);
    }

    const detail::ScreenProjector project(camera);
    walk.Run(*this, project);
    Graphic::Palette palette;
    std::array<Color32, Graphic::kMaxColorSlots> colors;
    for (const detail::CanvasItem& item : walk.items) {
        Graphic& g = *item.graphic;
        // A true result means the graphic has written its own output, so the mesh path is skipped.
        if (g.WriteDrawList(m_DrawList, item.alpha)) continue;
        g.GetPalette(palette);
        bool visible = false;
        for (size_t i = 0; i < palette.size(); ++i) {
            // Palette, tint and inherited alpha multiply: 1 × 0.5 × 0.5 gives 0.25, stored as 64.
            Color c = palette[i] * g.tint();
            c.a *= item.alpha;
            colors[i] = ToColor32(c);
            // Tested after rounding to a byte, so an alpha too faint to reach 1/255 also counts as
            // invisible.
            visible = visible || colors[i].a > 0;
        }
        if (!visible) continue;
        // A negative clip index means that no mask applies.
        const UIRect* clip = item.clip >= 0 ? &walk.clips[static_cast<size_t>(item.clip)] : nullptr;
        // Checked before GetMesh, so clipped graphics never ask for a mesh.
        if (clip && (clip->width <= 0 || clip->height <= 0 || !detail::ScreenBounds(*g.rectTransform(), project).Overlaps(*clip)))
            continue;   // wholly clipped away
        const UIMesh& mesh = g.GetMesh(m_AppliedScale);
        if (mesh.empty()) continue;

        const Matrix4x4& toWorld = g.transform()->localToWorldMatrix();
        // Mesh indices count from the mesh's own first vertex. With 8 vertices already in the
        // list, index 2 must become 10.
        const auto base = static_cast<uint32_t>(m_DrawList.vertices.size());
        for (const UIMeshVertex& v : mesh.vertices())
            m_DrawList.vertices.push_back({Vector3(toWorld * Vector4(v.position, 0.f, 1.f)), v.uv, colors[v.colorSlot]});

        int cx = 0, cy = 0, cw = 0, ch = 0;
        if (clip) {
            // Rounds outwards so that partly covered pixels stay visible: a clip from 10.4 to 20.2
            // starts at 10 and is 11 wide.
            cx = static_cast<int>(std::floor(clip->x));
            cy = static_cast<int>(std::floor(clip->y));
            cw = static_cast<int>(std::ceil(clip->xMax())) - cx;
            ch = static_cast<int>(std::ceil(clip->yMax())) - cy;
        }
        const auto& indices = mesh.indices();
        for (const UIMeshPart& part : mesh.parts()) {
            auto& cmds = m_DrawList.commands;
            // Only the last command is a candidate; joining an earlier one would change the
            // drawing order. Texture and clip rectangle must both match.
            const bool joins = !cmds.empty() && cmds.back().texture == part.texture && cmds.back().clip == (clip != nullptr) &&
                               (!clip || (cmds.back().clipX == cx && cmds.back().clipY == cy && cmds.back().clipWidth == cw &&
                                          cmds.back().clipHeight == ch));
            if (!joins) {
                UIDrawCommand cmd;
                cmd.texture = part.texture;
                cmd.firstIndex = static_cast<uint32_t>(m_DrawList.indices.size());
                cmd.clip = clip != nullptr;
                cmd.clipX = cx, cmd.clipY = cy, cmd.clipWidth = cw, cmd.clipHeight = ch;
                cmds.push_back(cmd);
            }
            for (uint32_t i = part.firstIndex; i < part.firstIndex + part.indexCount; ++i)
                m_DrawList.indices.push_back(base + indices[i]);
            // Indices are only ever appended, so a joined command's range stays contiguous and
            // growing the count is enough.
            cmds.back().indexCount += part.indexCount;
        }
    }
}

}  // namespace Engine
