/*
 * In late update, moves the water object to a point ahead of the main camera, aligned to the
 * sheet's grid and kept at its own height.
 */
#include "app/WaterFollow.h"

#include "platform/render/Camera.h"
#include "platform/render/WaterPlane.h"

#include <cmath>

namespace App {

void WaterFollow::LateUpdate() {
    Engine::Camera* camera = Engine::Camera::main();
    Engine::WaterPlane* water = GetComponent<Engine::WaterPlane>();
    if (!camera || !water || water->cells <= 0) return;
    const Engine::Vector3 eye = camera->transform()->position();
    Engine::Vector3 along = camera->transform()->forward();
    along.y = 0.f;
    const float length = std::sqrt(along.x * along.x + along.z * along.z);
    // Looking straight down leaves no horizontal direction, so the tiny vector stays undivided.
    if (length > 1e-4f) along /= length;
    const float cell = water->size / static_cast<float>(water->cells);
    // A 2-unit cell snaps 41.3 to 42.
    const auto snap = [cell](float v) { return std::round(v / cell) * cell; };
    Engine::Transform* t = transform();
    const Engine::Vector3 at = t->position();
    const Engine::Vector3 want{snap(eye.x + along.x * ahead), at.y, snap(eye.z + along.z * ahead)};
    if (want != at) t->SetPosition(want);
}

}  // namespace App
