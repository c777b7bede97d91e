// A shape in the physics world. A collider belongs to the nearest enabled rigidbody on its object
// or above it; without one it is static. A trigger reports overlaps (OnTriggerEnter / Stay / Exit)
// instead of colliding. Callbacks go to the behaviours of the collider's object and, if it is
// another, of its rigidbody's object; a pair reports only when at least one side has a rigidbody
// (collisions: a dynamic one). Disabling a collider or deactivating its object takes it out of the
// world without an exit callback; enabling it again while it overlaps gives a new enter.
#pragma once

#include "platform/core/Component.h"
#include "platform/math/Vector.h"

namespace Engine {

class Rigidbody;
namespace detail {
class PhysicsWorld;
struct ColliderProxy;
}  // namespace detail

class Collider : public Component {
public:
    ~Collider() override;

    // --- Settings ------------------------------------------------------------------------------
    bool isTrigger() const { return m_IsTrigger; }
    void SetIsTrigger(bool trigger);
    const Vector3& center() const { return m_Center; }   // in the object's local space
    void SetCenter(const Vector3& center);

    // --- Relations -----------------------------------------------------------------------------
    Rigidbody* attachedRigidbody() const;               // nearest active, enabled rigidbody at or above

    // --- Shape, in the object's local units (before its scale) ----------------------------------
    struct Shape {
        enum class Kind { Box, Sphere, Capsule } kind = Kind::Box;
        Vector3 size{1.f};       // box
        float radius = 0.5f;     // sphere, capsule
        float height = 2.f;      // capsule, end to end
        int direction = 1;       // capsule axis: 0 x, 1 y, 2 z
    };
    virtual Shape shape() const = 0;

protected:
    Collider() = default;
    void OnEnable() override;
    void OnDisable() override;
    void ShapeChanged();                                // subclasses call this when their size changes

private:
    friend class detail::PhysicsWorld;
    detail::ColliderProxy* m_Proxy = nullptr;           // while in the world
    detail::ColliderProxy* m_Storage = nullptr;         // owned, from the first enable on: a pooled object
                                                        // re-enters the world with its Bullet objects
    bool m_IsTrigger = false;
    Vector3 m_Center{0.f};
};

}  // namespace Engine
