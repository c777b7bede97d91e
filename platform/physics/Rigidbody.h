// A body the physics world moves: dynamic (forces, gravity, collisions) or kinematic (it follows
// its transform, or MovePosition / MoveRotation, and pushes dynamic bodies it meets). The colliders
// on its object and on child objects without a rigidbody of their own make up its shape.
// Angular speeds are in radians per second.
#pragma once

#include "platform/core/Component.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector.h"

namespace Engine {

namespace detail {
class PhysicsWorld;
struct BodyProxy;
}  // namespace detail

enum class ForceMode {
    Force,            // continuous, per second: applied over the next step, scaled by 1 / mass
    Impulse,          // at once, scaled by 1 / mass
    Acceleration,     // continuous, mass ignored
    VelocityChange,   // at once, mass ignored
};

class Rigidbody final : public Component {
public:
    Rigidbody() = default;
    ~Rigidbody() override;

    // --- Settings ------------------------------------------------------------------------------
    float mass() const { return m_Mass; }
    void SetMass(float mass);                          // kept above 1e-7
    bool isKinematic() const { return m_IsKinematic; }
    void SetIsKinematic(bool kinematic);
    bool useGravity() const { return m_UseGravity; }
    void SetUseGravity(bool use);
    float drag() const { return m_Drag; }              // velocity shrinks by 1 / (1 + drag * step) each step
    void SetDrag(float drag);
    float angularDrag() const { return m_AngularDrag; }
    void SetAngularDrag(float drag);
    float maxAngularVelocity() const { return m_MaxAngularVelocity; }
    void SetMaxAngularVelocity(float radiansPerSecond);

    // --- Motion --------------------------------------------------------------------------------
    Vector3 velocity() const;
    void SetVelocity(const Vector3& velocity);         // dynamic bodies only
    Vector3 angularVelocity() const;                   // world axes, radians per second
    void SetAngularVelocity(const Vector3& radiansPerSecond);   // kept within maxAngularVelocity
    Vector3 position() const;                          // where the world has the body
    Quaternion rotation() const;
    bool IsSleeping() const;                           // at rest, not simulated until woken
    void WakeUp();

    // --- Forces and moves ----------------------------------------------------------------------
    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);   // dynamic bodies only
    void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    void MovePosition(const Vector3& position);       // in the next step: kinematic bodies sweep there,
    void MoveRotation(const Quaternion& rotation);     // dynamic ones are placed there

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class detail::PhysicsWorld;
    detail::BodyProxy* m_Proxy = nullptr;   // while in the world (active and enabled)
    detail::BodyProxy* m_Storage = nullptr; // owned, from the first enable on: a pooled object
                                            // re-enters the world with its Bullet objects
    float m_Mass = 1.f;
    float m_Drag = 0.f;
    float m_AngularDrag = 0.05f;
    float m_MaxAngularVelocity = 7.f;
    bool m_IsKinematic = false;
    bool m_UseGravity = true;
    Vector3 m_Velocity{0.f};                // kept while out of the world
    Vector3 m_AngularVelocity{0.f};
};

}  // namespace Engine
