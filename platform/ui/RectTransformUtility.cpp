#include "platform/ui/RectTransformUtility.h"
#include "platform/math/Ray.h"
#include "platform/render/Camera.h"
#include "platform/ui/RectTransform.h"

#include <cmath>

namespace Engine {

bool RectTransformUtility::RayMeetsPlane(const Matrix4x4& m, Vector2 screenPoint, const Camera* camera, Vector3& worldPoint) {
    const Vector3 origin(m[3]);
    const Ray ray = camera ? camera->ScreenPointToRay(Vector3(screenPoint, 0.f)) : Ray(Vector3(screenPoint, origin.z - 1000.f), Vectors::forward);
    const Vector3 normal = glm::cross(Vector3(m[0]), Vector3(m[1]));   // the plane of the rectangle's x and y
    const float facing = glm::dot(ray.direction, normal);
    if (std::abs(facing) < 1e-12f) return false;   // the ray runs along the plane (or the rectangle has no area)
    const float distance = glm::dot(origin - ray.origin, normal) / facing;
    if (distance < 0.f && camera) return false;   // the plane is behind the camera
    worldPoint = ray.GetPoint(distance);
    return true;
}

Vector3 RectTransformUtility::FacingOf(const Matrix4x4& m) {
    // x × y is +z scaled by the x and y scales; their sign is the determinant's sign when z is not mirrored.
    const Vector3 n = glm::cross(Vector3(m[0]), Vector3(m[1]));
    return glm::determinant(glm::mat3(m)) < 0.f ? -n : n;
}

bool RectTransformUtility::ScreenPointToWorldPointInRectangle(const RectTransform& rect, Vector2 screenPoint, const Camera* camera,
                                                              Vector3& worldPoint) {
    return RayMeetsPlane(rect.localToWorldMatrix(), screenPoint, camera, worldPoint);
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screenPoint, const Camera* camera,
                                                              Vector2& localPoint) {
    Vector3 world;
    if (!ScreenPointToWorldPointInRectangle(rect, screenPoint, camera, world)) return false;
    const Vector3 local = rect.InverseTransformPoint(world);
    localPoint = {local.x, local.y};
    return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screenPoint, const Camera* camera) {
    Vector2 local;
    return ScreenPointToLocalPointInRectangle(rect, screenPoint, camera, local) && rect.rect().Contains(local);
}

Vector2 RectTransformUtility::WorldToScreenPoint(const Camera* camera, const Vector3& worldPoint) {
    if (!camera) return {worldPoint.x, worldPoint.y};
    const Vector3 s = camera->WorldToScreenPoint(worldPoint);
    return {s.x, s.y};
}

Vector2 RectTransformUtility::LocalPointInRectangleToScreenPoint(const RectTransform& rect, Vector2 localPoint, const Camera* camera) {
    return WorldToScreenPoint(camera, rect.TransformPoint(Vector3(localPoint, 0.f)));
}

}  // namespace Engine
