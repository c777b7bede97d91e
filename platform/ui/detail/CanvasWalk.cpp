/*
 * Flattens a canvas's object tree into a list of graphics in drawing order and turns world points
 * into screen pixels for the masks. Run clears the lists and starts a recursive Visit, which
 * passes alpha, raycast blocking and a clip index down by value, so siblings do not affect each
 * other. Masks are measured by ScreenBounds through the caller's projector, which must outlive the
 * Run.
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
}

// Maps clip space from -1..1 to 0..1 and then to the viewport: x / w = 0 lands at half the width
// past the origin.
Vector2 ScreenProjector::operator()(const Vector3& world) const {
    if (!m_Camera) return {world.x, world.y};
    const Vector4 clip = m_ViewProjection * Vector4(world, 1.f);
    const float w = std::abs(clip.w) > 1e-12f ? clip.w : 1e-12f;   // as the camera does behind itself
    return m_Origin + (Vector2(clip.x, clip.y) / w * 0.5f + Vector2(0.5f)) * m_Size;
}

// The result is an axis-aligned box, so a rotated rectangle gets bounds larger than itself.
UIRect ScreenBounds(const RectTransform& rt, const ScreenProjector& project) {
    Vector2 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
    for (const Vector3& w : rt.GetWorldCorners()) {
        const Vector2 s = project(w);
        lo = glm::min(lo, s);
        hi = glm::max(hi, s);
    }
    return UIRect::MinMax(lo, hi);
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
            // Nested groups of 0.5 and 0.5 give 0.25; with ignoreParentGroups the inner one gives
            // 0.5.
            alpha = group->ignoreParentGroups ? group->alpha : alpha * group->alpha;
            blocks = group->ignoreParentGroups ? group->blocksRaycasts : blocks && group->blocksRaycasts;
        } else if (kind == NodeKind::RectMask2D) {
            UIRect r = ScreenBounds(*static_cast<const RectTransform*>(t), *m_Project);
            if (clip >= 0) r = r.Intersect(clips[static_cast<size_t>(clip)]);
            clips.push_back(r);
            clip = static_cast<int>(clips.size()) - 1;
        }
    }
    // Added after the loop, so a group or mask on the same object applies to its graphic whatever
    // the component order.
    if (graphic) items.push_back({graphic, alpha, clip, blocks});
    for (const Transform* child : t->children()) Visit(child, alpha, blocks, clip);
}

}  // namespace Engine::detail
