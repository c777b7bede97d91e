// What a behaviour hears about a collision (OnCollisionEnter / OnCollisionExit): the other side
// and where they touch. Pointers are valid during the callback only.
#pragma once

#include "platform/math/Vector.h"

#include <array>

namespace Engine {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

struct ContactPoint {
    Vector3 point{0.f};              // world position, midway between the two surfaces
    Vector3 normal{0.f};             // unit, pointing from the other collider towards this one
    float separation = 0.f;          // negative while they overlap
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

struct Collision {
    // --- The other side ------------------------------------------------------------------------
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;  // the body the other collider belongs to, if any
    GameObject* gameObject = nullptr;
    Transform* transform = nullptr;

    // --- The contact (empty on exit) -------------------------------------------------------------
    Vector3 relativeVelocity{0.f};   // the other side's velocity minus this side's
    Vector3 impulse{0.f};            // total impulse the solver applied this step, towards this side
    int contactCount = 0;
    std::array<ContactPoint, 4> contacts{};
    const ContactPoint& GetContact(int index) const;   // throws std::out_of_range
};

}  // namespace Engine
