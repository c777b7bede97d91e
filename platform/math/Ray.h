// A half-line in world space: where screen points look into the scene and what raycasts follow.
#pragma once

#include "platform/math/Vector.h"

namespace Engine {

struct Ray {
    Vector3 origin{0.f};
    Vector3 direction{0.f, 0.f, 1.f};   // unit length when made with the constructor

    Ray() = default;
    Ray(const Vector3& origin_, const Vector3& direction_) : origin(origin_), direction(Vectors::Normalized(direction_)) {}

    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace Engine
