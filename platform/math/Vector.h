// Vector types of the engine. GLM underneath: arithmetic, dot, cross and length come from it.
// Coordinates are left-handed: x right, y up, z forward.
#pragma once

#include <glm/glm.hpp>

namespace Engine {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Vector2Int = glm::ivec2;
using Matrix4x4 = glm::mat4;

namespace Vectors {
// --- Directions ----------------------------------------------------------------------------
inline constexpr Vector3 zero{0.f, 0.f, 0.f};
inline constexpr Vector3 one{1.f, 1.f, 1.f};
inline constexpr Vector3 up{0.f, 1.f, 0.f};
inline constexpr Vector3 down{0.f, -1.f, 0.f};
inline constexpr Vector3 right{1.f, 0.f, 0.f};
inline constexpr Vector3 left{-1.f, 0.f, 0.f};
inline constexpr Vector3 forward{0.f, 0.f, 1.f};
inline constexpr Vector3 back{0.f, 0.f, -1.f};

// --- Helpers -------------------------------------------------------------------------------
float Distance(const Vector3& a, const Vector3& b);          // length of b - a
float Magnitude(const Vector3& v);
Vector3 Normalized(const Vector3& v);                         // zero stays zero
Vector3 Lerp(const Vector3& a, const Vector3& b, float t);    // t clamped to [0, 1]
Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t);
Vector3 MoveTowards(const Vector3& from, const Vector3& to, float maxDelta);
Vector3 ClampMagnitude(const Vector3& v, float maxLength);
float Angle(const Vector3& a, const Vector3& b);              // unsigned degrees in [0, 180]
Vector3 Scale(const Vector3& a, const Vector3& b);            // component-wise product
Vector3 ProjectOnPlane(const Vector3& v, const Vector3& normal);
float Distance(const Vector2& a, const Vector2& b);
Vector2 Lerp(const Vector2& a, const Vector2& b, float t);
}  // namespace Vectors

}  // namespace Engine
