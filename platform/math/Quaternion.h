// Rotations. GLM quaternions underneath; Euler angles in degrees applied z, then x, then y.
#pragma once

#include "platform/math/Vector.h"

#include <glm/gtc/quaternion.hpp>

namespace Engine {

using Quaternion = glm::quat;

namespace Quaternions {
// --- Construction ----------------------------------------------------------------------------
inline const Quaternion identity{1.f, 0.f, 0.f, 0.f};
Quaternion Euler(const Vector3& degrees);                      // z, then x, then y
Quaternion Euler(float x, float y, float z);
Quaternion AngleAxis(float degrees, const Vector3& axis);
Quaternion LookRotation(const Vector3& forward, const Vector3& up = Vectors::up);
Quaternion FromToRotation(const Vector3& from, const Vector3& to);

// --- Reading back ----------------------------------------------------------------------------
Vector3 ToEuler(const Quaternion& q);                          // each angle in [0, 360)
float Angle(const Quaternion& a, const Quaternion& b);        // degrees in [0, 180]

// --- Interpolation ---------------------------------------------------------------------------
Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);   // t clamped
Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees);
}  // namespace Quaternions

}  // namespace Engine
