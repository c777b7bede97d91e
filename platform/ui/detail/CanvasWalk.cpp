#include "platform/ui/detail/CanvasWalk.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/RectTransform.h"

#include <limits>

namespace Engine::detail {

UIRect ScreenBounds(const RectTransform& rt, const Camera* camera) {
    Vector2 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
    for (const Vector3& w : rt.GetWorldCorners()) {
        const Vector3 s = camera ? camera->WorldToScreenPoint(w) : w;
        lo = glm::min(lo, Vector2(s));
        hi = glm::max(hi, Vector2(s));
    }
    return UIRect::MinMax(lo, hi);
}

void CanvasWalk::Run(const Canvas& canvas) {
    items.clear();
    clips.clear();
    m_Camera = canvas.eventCamera();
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
        if (auto* g = dynamic_cast<Graphic*>(c)) {
            graphic = g;
        } else if (auto* group = dynamic_cast<CanvasGroup*>(c)) {
            alpha = group->ignoreParentGroups ? group->alpha : alpha * group->alpha;
            blocks = group->ignoreParentGroups ? group->blocksRaycasts : blocks && group->blocksRaycasts;
        } else if (dynamic_cast<RectMask2D*>(c)) {
            UIRect r = ScreenBounds(*static_cast<const RectTransform*>(t), m_Camera);
            if (clip >= 0) r = r.Intersect(clips[static_cast<size_t>(clip)]);
            clips.push_back(r);
            clip = static_cast<int>(clips.size()) - 1;
        }
    }
    if (graphic) items.push_back({graphic, alpha, clip, blocks});
    for (const Transform* child : t->children()) Visit(child, alpha, blocks, clip);
}

}  // namespace Engine::detail
