/*
 * Turns a UI path or the play area into a screen point, tells what a press there would hit, and
 * queues the press. Hit tests go through the UI's current event system and look at the front hit
 * alone, so a covered object does not count as reached. A caller can take an object from Find, its
 * point from CentreOf, check it with Reaches, then press and release there.
 */
#include "app/ScreenPointer.h"

#include "game/play/ControlHandler.h"
#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RectTransformUtility.h"

#include <vector>

namespace App {

using namespace Engine;

namespace {
// Each hit test clears and refills this one list, so a result must be taken out before the next
// test.
std::vector<RaycastResult>& Hits() {
    static std::vector<RaycastResult> hits;   // reused: asking allocates nothing once warm
    return hits;
}

GameObject* TopmostAt(Vector2 screen) {
    Engine::EventSystem* events = Engine::EventSystem::current();   // the UI's, not the framework's
    if (!events) return nullptr;
    std::vector<RaycastResult>& hits = Hits();
    hits.clear();
    events->RaycastAll(screen, hits);
    return hits.empty() ? nullptr : hits.front().gameObject.Get();
}

bool Inside(const GameObject* hit, const GameObject& target) {
    // Climbs from the hit through its parents, so a label inside a button counts as the button. No
    // hit gives false.
    for (const Transform* t = hit ? hit->transform() : nullptr; t; t = t->parent())
        if (t->gameObject() == &target) return true;
    return false;
}
}  // namespace

GameObject* ScreenPointer::uiRoot() { return GameObject::FindWithTag("UIManager"); }

RectTransform* ScreenPointer::Find(std::string_view path) {
    GameObject* root = uiRoot();
    Transform* t = root ? root->transform()->Find(path) : nullptr;
    if (!t || !t->gameObject()->activeInHierarchy()) return nullptr;
    // A plain Transform at the path also gives null.
    return dynamic_cast<RectTransform*>(t);
}

Vector2 ScreenPointer::CentreOf(const RectTransform& rect) {
    const auto corners = rect.GetWorldCorners();
    // Corners 0 and 2 lie diagonally opposite, so their midpoint is the centre even of a rotated
    // rectangle.
    const Vector3 middle = (corners[0] + corners[2]) * 0.5f;
    const Canvas* canvas = rect.gameObject()->GetComponentInParent<Canvas>();
    const Canvas* root = canvas ? canvas->rootCanvas() : nullptr;
    // An overlay canvas already lies in screen pixels and needs no camera.
    const Camera* camera = root && root->renderMode() != RenderMode::ScreenSpaceOverlay ? root->worldCamera() : nullptr;
    return RectTransformUtility::WorldToScreenPoint(camera, middle);
}

bool ScreenPointer::Reaches(const GameObject& target, Vector2 screen) { return Inside(TopmostAt(screen), target); }

Vector2 ScreenPointer::PlayAreaPoint() {
    const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    // Low in the middle first: away from the HUD's bar at the top and the buttons of the title.
    for (const Vector2 fraction : {Vector2{0.5f, 0.3f}, Vector2{0.5f, 0.15f}, Vector2{0.25f, 0.45f}, Vector2{0.75f, 0.45f},
                                   Vector2{0.5f, 0.6f}}) {
        const Vector2 p{w * fraction.x, h * fraction.y};
        GameObject* hit = TopmostAt(p);
        if (hit && hit->GetComponentInParent<Game::ControlHandler>()) return p;
    }
    // Also the answer when something else covers every candidate; on a 540 by 960 screen it is
    // (270, 288).
    return {w * 0.5f, h * 0.3f};
}

void ScreenPointer::Press(Vector2 screen) { Input::QueuePointer(screen, true); }
void ScreenPointer::Release(Vector2 screen) { Input::QueuePointer(screen, false); }

}  // namespace App
