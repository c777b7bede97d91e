// Conversions between screen pixels and points in a RectTransform's rectangle. The camera is the
// canvas's event camera: nullptr for a screen-space overlay canvas, whose world units are screen
// pixels. A screen point becomes a ray from that camera (straight along +z for an overlay), met
// with the rectangle's plane.
#pragma once

#include "platform/math/Vector.h"

namespace Engine {

class Camera;
class RectTransform;

class RectTransformUtility {
public:
    // --- Screen to rectangle ---------------------------------------------------------------
    // The point in rect's own space (relative to its pivot); false if the ray misses its plane.
    static bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screenPoint, const Camera* camera,
                                                   Vector2& localPoint);
    static bool ScreenPointToWorldPointInRectangle(const RectTransform& rect, Vector2 screenPoint, const Camera* camera,
                                                   Vector3& worldPoint);
    static bool RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screenPoint, const Camera* camera);

    // The point where the screen point's ray meets the plane of a rectangle with that world matrix.
    static bool RayMeetsPlane(const Matrix4x4& rectToWorld, Vector2 screenPoint, const Camera* camera, Vector3& worldPoint);
    // The direction a rectangle faces (its +z), from its world matrix; mirroring in x or y keeps it.
    static Vector3 FacingOf(const Matrix4x4& rectToWorld);

    // --- Back to the screen ----------------------------------------------------------------
    static Vector2 WorldToScreenPoint(const Camera* camera, const Vector3& worldPoint);
    static Vector2 LocalPointInRectangleToScreenPoint(const RectTransform& rect, Vector2 localPoint, const Camera* camera);
};

}  // namespace Engine
