/*
 * Flattens a canvas's object tree into a drawing list and a list of clip rectangles. A
 * ScreenProjector is built first, from a camera or from null for an overlay, and is passed to Run,
 * which empties both lists and starts the recursive Visit at the canvas's own transform. Visit
 * hands opacity, hit blocking and a clip index down by value, so what one branch changes never
 * reaches its siblings. Mask rectangles come from ScreenBounds, which projects a rectangle's
 * corners and keeps the result in the RectTransform itself.
 */
#include "platform/ui/detail/CanvasWalk.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/detail/NodeKind.h"

#include <cmath>
#include <limits>

namespace Engine::detail {

ScreenProjector::ScreenProjector(const Camera* camera) : m_Camera(camera != nullptr) {
    if (!camera) return;
    m_ViewProjection = camera->projectionMatrix() * camera->worldToCameraMatrix();
    const Vector3 origin = camera->ViewportToScreenPoint({0.f, 0.f, 0.f});
    const Vector3 corner = camera->ViewportToScreenPoint({1.f, 1.f, 0.f});
    m_Origin = Vector2(origin);
    m_Size = Vector2(corner) - m_Origin;
    // FNV-1a over what the projection is made of.
    uint64_t hash = 1469598103934665603ull;
    const auto add = [&hash](const void* data, size_t bytes) {
        for (size_t i = 0; i < bytes; ++i) hash = (hash ^ static_cast<const unsigned char*>(data)[i]) * 1099511628211ull;
    };
    add(&m_ViewProjection, sizeof m_ViewProjection);
    add(&m_Origin, sizeof m_Origin);
    add(&m_Size, sizeof m_Size);
    // Moves a hash of 0 to 2 and of 1 to 3, so a camera's key can't match the constructor's early
    // return, which leaves the key at 1.
    m_Key = hash < 2 ? hash + 2 : hash;   // 1 is the overlay's, 0 nothing's
}

Vector2 ScreenProjector::operator()(const Vector3& world) const {
    if (!m_Camera) return {world.x, world.y};
    const Vector4 clip = m_ViewProjection * Vector4(world, 1.f);
    const float w = std::abs(clip.w) > 1e-12f ? clip.w : 1e-12f;   // as the camera does behind itself
    // Maps -1..1 after the divide to 0..1, then to pixels: x/w = 0.5 gives 0.75, which is pixel
    // 405 in a 540-wide viewport starting at 0.
    return m_Origin + (Vector2(clip.x, clip.y) / w * 0.5f + Vector2(0.5f)) * m_Size;
}

UIRect ScreenBounds(const RectTransform& rt, const ScreenProjector& project) {
    RectTransform::ScreenBoundsCache& kept = rt.screenBounds;
    const uint64_t version = rt.version();
    // All three must match: the same rectangle gives other pixels under another projection.
    if (kept.projection == project.key() && kept.version == version && kept.rectVersion == rt.rectVersion()) return kept.bounds;
    Vector2 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
    for (const Vector3& w : rt.GetWorldCorners()) {
        const Vector2 s = project(w);
        lo = glm::min(lo, s);
        hi = glm::max(hi, s);
    }
    kept = {version, rt.rectVersion(), project.key(), UIRect::MinMax(lo, hi)};
    return kept.bounds;
}

void CanvasWalk::Run(const Canvas& canvas, const ScreenProjector& project) {
    items.clear();
    clips.clear();
    m_Project = &project;
    Visit(canvas.transform(), 1.f, true, -1);
}

void CanvasWalk::Visit(const Transform* t, float alpha, bool blocks, int clip) {
    const GameObject* go = t->gameObject();
    if (!go->activeInHierarchy()) return;
    Graphic* graphic = nullptr;
    const auto& components = go->components();
    for (size_t i = 1; i < components.size(); ++i) {
        Component* c = components[i].get();
        if (!c->enabled()) continue;
        const NodeKind kind = KindOf(*c);
        if (kind == NodeKind::Graphic) {
            graphic = static_cast<Graphic*>(c);
        } else if (kind == NodeKind::CanvasGroup) {
            const auto* group = static_cast<const CanvasGroup*>(c);
            // With 0.5 inherited and 0.5 here the result is 0.25; a group that ignores its parents
            // gives 0.5.
            alpha = group->ignoreParentGroups ? group->alpha : alpha * group->alpha;
            blocks = group->ignoreParentGroups ? group->blocksRaycasts : blocks && group->blocksRaycasts;
        } else if (kind == NodeKind::RectMask2D) {
            UIRect r = ScreenBounds(*static_cast<const RectTransform*>(t), *m_Project);
            if (clip >= 0) r = r.Intersect(clips[static_cast<size_t>(clip)]);
            // Appended, not written over the outer mask's entry, because siblings outside this
            // mask still refer to that one by index.
            clips.push_back(r);
            clip = static_cast<int>(clips.size()) - 1;
        }
    }
    // Added after the loop, so groups and masks on this object affect its own graphic whatever the
    // component order, and before the children, which therefore draw on top.
    if (graphic) items.push_back({graphic, alpha, clip, blocks});
    for (const Transform* child : t->children()) Visit(child, alpha, blocks, clip);
}

}  // namespace Engine::detail
