/*
 * Collects the graphics of one canvas that lie under a screen point. Raycast walks the canvas into
 * a list in drawing order, then goes through it backwards and drops candidates with cheap tests
 * before the exact ray and plane test. Enabled raycasters register themselves in a static list,
 * which all() hands out.
 */
#include "platform/ui/GraphicRaycaster.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RectTransformUtility.h"
#include "platform/ui/detail/CanvasWalk.h"

#include <algorithm>

namespace Engine {

namespace {
std::vector<GraphicRaycaster*>& List() {
    static std::vector<GraphicRaycaster*> list;
    return list;
}
}  // namespace

// Erases here as well as in OnDisable, so the list cannot keep a pointer to a destroyed raycaster.
GraphicRaycaster::~GraphicRaycaster() { std::erase(List(), this); }
void GraphicRaycaster::OnEnable() {
    if (std::find(List().begin(), List().end(), this) == List().end()) List().push_back(this);
}
void GraphicRaycaster::OnDisable() { std::erase(List(), this); }
const std::vector<GraphicRaycaster*>& GraphicRaycaster::all() { return List(); }

Canvas* GraphicRaycaster::canvas() const { return GetComponent<Canvas>(); }

Camera* GraphicRaycaster::eventCamera() const {
    const Canvas* c = canvas();
    return c ? c->eventCamera() : nullptr;
}

void GraphicRaycaster::Raycast(Vector2 screenPoint, std::vector<RaycastResult>& results) const {
    const Canvas* c = canvas();
    if (!c || !c->isActiveAndEnabled()) return;
    // Shared by all raycasters and refilled by each call, so Raycast must not be entered again
    // while it runs.
    static detail::CanvasWalk walk;   // main thread only
    const Camera* camera = c->eventCamera();
    const detail::ScreenProjector project(camera);
    walk.Run(*c, project);
    const Vector3 viewForward = camera ? camera->transform()->forward() : Vectors::forward;
    const Vector3 cameraPosition = camera ? camera->transform()->position() : Vector3(0.f);
    for (size_t i = walk.items.size(); i-- > 0;) {   // topmost first
        const detail::CanvasItem& item = walk.items[i];
        const Graphic& g = *item.graphic;
        if (!g.raycastTarget || !item.blocksRaycasts) continue;
        // A negative clip means that no mask applies; otherwise it indexes walk.clips.
        if (item.clip >= 0 && !walk.clips[static_cast<size_t>(item.clip)].Contains(screenPoint)) continue;
        const RectTransform& rt = *g.rectTransform();
        if (!detail::ScreenBounds(rt, project).Contains(screenPoint)) continue;   // the cheap test rules out most
        const Matrix4x4& toWorld = rt.localToWorldMatrix();
        if (ignoreReversedGraphics && glm::dot(viewForward, RectTransformUtility::FacingOf(toWorld)) <= 0.f) continue;
        Vector3 world;
        if (!RectTransformUtility::RayMeetsPlane(toWorld, screenPoint, camera, world)) continue;
        // The bounds test above works in screen space and can accept points outside a rotated
        // rectangle; this one decides in the rectangle's own space.
        const Vector3 local = rt.InverseTransformPoint(world);
        if (!rt.rect().Contains({local.x, local.y})) continue;
        RaycastResult hit;
        hit.gameObject = g.gameObject();
        hit.graphic = const_cast<Graphic*>(&g);
        hit.module = const_cast<GraphicRaycaster*>(this);
        hit.screenPosition = screenPoint;
        hit.worldPosition = world;
        // Measured along the view direction, not in a straight line: a hit 4 units ahead and 3 to
        // the side gives 4, not 5.
        hit.distance = camera ? glm::dot(world - cameraPosition, viewForward) : 0.f;
        if (camera && hit.distance < 0.f) continue;   // behind the camera
        hit.sortingOrder = c->sortingOrder;
        // The index in the walk is the drawing order, so a higher depth is on top.
        hit.depth = static_cast<int>(i);
        results.push_back(hit);
    }
}

}  // namespace Engine
