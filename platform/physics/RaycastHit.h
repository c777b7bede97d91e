// Where a ray met a collider (Physics::Raycast).
#pragma once

#include "platform/math/Vector.h"

namespace Engine {

class Collider;
class Rigidbody;
class Transform;

struct RaycastHit {
    Vector3 point{0.f};              // world position of the hit
    Vector3 normal{0.f};             // surface normal there, unit
    float distance = 0.f;            // from the ray's origin
    Collider* collider = nullptr;    // valid until the collider changes or goes
    Rigidbody* rigidbody = nullptr;  // the body the collider belongs to, if any
    Transform* transform = nullptr;  // the collider's transform
};

}  // namespace Engine
