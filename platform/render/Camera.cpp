/*
 * Keeps the list of enabled cameras and converts points between world, viewport and screen space.
 * The matrices are worked out afresh on each call from the transform, the public fields and the
 * screen size, so a changed field takes effect at once. Screen conversions go through viewport
 * space, and rays are built from two unprojected points.
 */
#include "platform/render/Camera.h"
#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "platform/core/DenseList.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

namespace Engine {

namespace {
// Cameras keep the order they were enabled in, so "the first main camera" is stable.
std::vector<Camera*>& ActiveCameras() {
    static std::vector<Camera*> list;
    return list;
}
}  // namespace

// Erasing is harmless if OnDisable has already removed the camera, and it keeps a dangling pointer
// out of the list.
Camera::~Camera() { std::erase(ActiveCameras(), this); }
void Camera::OnEnable() {
    // A camera must be listed once only: RenderScene draws one view per entry.
    if (std::find(ActiveCameras().begin(), ActiveCameras().end(), this) == ActiveCameras().end()) ActiveCameras().push_back(this);
}
void Camera::OnDisable() { std::erase(ActiveCameras(), this); }
// This is the live list, so enabling or disabling a camera while looping over it invalidates the
// iterators.
const std::vector<Camera*>& Camera::allCameras() { return ActiveCameras(); }

Camera* Camera::main() {
    for (Camera* c : ActiveCameras())
        if (c->CompareTag("MainCamera")) return c;
    return nullptr;
}

// At least one pixel, which keeps aspect() and ScreenToViewportPoint from dividing by zero.
int Camera::pixelWidth() const { return std::max(1, static_cast<int>(std::lround(rect.width * static_cast<float>(Screen::width())))); }
int Camera::pixelHeight() const { return std::max(1, static_cast<int>(std::lround(rect.height * static_cast<float>(Screen::height())))); }
float Camera::aspect() const { return static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight()); }

Matrix4x4 Camera::projectionMatrix() const {
    if (orthographic) {
        // With a size of 5 and an aspect of 1.6 the view spans -8 to 8 across and -5 to 5 up.
        const float h = orthographicSize, w = h * aspect();
        return glm::orthoLH_NO(-w, w, -h, h, nearClipPlane, farClipPlane);
    }
    return glm::perspectiveLH_NO(glm::radians(fieldOfView), aspect(), nearClipPlane, farClipPlane);
}

Matrix4x4 Camera::worldToCameraMatrix() const {
    // Camera space is the camera's own frame without its scale: +z forward, left-handed like the world.
    const Transform* t = transform();
    const Matrix4x4 rotation = glm::mat4_cast(t->rotation());
    Matrix4x4 cameraToWorld = rotation;
    cameraToWorld[3] = Vector4(t->position(), 1.f);
    return glm::inverse(cameraToWorld);
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
    const Vector4 view = worldToCameraMatrix() * Vector4(world, 1.f);
    const Vector4 clip = projectionMatrix() * view;
    // Behind a perspective camera w < 0; the divide still gives the mirrored point, as engines do.
    const float w = std::abs(clip.w) > 1e-12f ? clip.w : 1e-12f;
    // Maps -1..1 to 0..1, but z is the view-space depth in world units, which ViewportToWorldPoint
    // expects back.
    return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, view.z};
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& viewport) const {
    const Vector2 ndc(viewport.x * 2.f - 1.f, viewport.y * 2.f - 1.f);
    const Matrix4x4 inverseProjection = glm::inverse(projectionMatrix());
    // A point on the ray through the viewport point, then scaled to the asked depth along +z.
    Vector4 p = inverseProjection * Vector4(ndc, 0.f, 1.f);
    p /= p.w;
    Vector3 camera;
    // Orthographic rays run parallel to z, so x and y hold at every depth. Perspective rays start
    // at the camera, so the point scales: (0.3, 0, 0.6) asked for at depth 10 becomes (5, 0, 10).
    if (orthographic) camera = Vector3(p.x, p.y, viewport.z);
    else camera = Vector3(p) * (viewport.z / p.z);
    return Vector3(glm::inverse(worldToCameraMatrix()) * Vector4(camera, 1.f));
}

Vector3 Camera::ScreenToViewportPoint(const Vector3& s) const {
    // With an 800-pixel screen and rect x and width both 0.5, the viewport starts at 400 and is
    // 400 wide, so pixel 600 gives 0.5.
    const float x0 = rect.x * static_cast<float>(Screen::width()), y0 = rect.y * static_cast<float>(Screen::height());
    return {(s.x - x0) / static_cast<float>(pixelWidth()), (s.y - y0) / static_cast<float>(pixelHeight()), s.z};
}

Vector3 Camera::ViewportToScreenPoint(const Vector3& v) const {
    const float x0 = rect.x * static_cast<float>(Screen::width()), y0 = rect.y * static_cast<float>(Screen::height());
    return {x0 + v.x * static_cast<float>(pixelWidth()), y0 + v.y * static_cast<float>(pixelHeight()), v.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const { return ViewportToScreenPoint(WorldToViewportPoint(world)); }
Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const { return ViewportToWorldPoint(ScreenToViewportPoint(screen)); }

Ray Camera::ViewportPointToRay(const Vector3& viewport) const {
    const Vector3 nearPoint = ViewportToWorldPoint({viewport.x, viewport.y, nearClipPlane});
    // One unit of depth past the near plane is enough for a direction, and keeps it independent of
    // farClipPlane.
    const Vector3 farPoint = ViewportToWorldPoint({viewport.x, viewport.y, nearClipPlane + 1.f});
    return Ray(nearPoint, farPoint - nearPoint);
}

Ray Camera::ScreenPointToRay(const Vector3& screen) const { return ViewportPointToRay(ScreenToViewportPoint(screen)); }

}  // namespace Engine
