/*
 * Keeps a body's settings and velocities in the component and passes them on to Bullet while the
 * body is in the physics world. The m_Proxy pointer picks the path: with it, motion is read from
 * and written to the Bullet body, and without it the component's own fields or its transform
 * answer. Forces go straight to the Bullet body and are lost while there is none. Moves only leave
 * a target in the proxy for the physics world to find.
 */
#include "platform/physics/Rigidbody.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/physics/detail/PhysicsWorld.h"

#include <algorithm>

namespace Engine {

using detail::PhysicsWorld;

namespace {
btVector3 Bt(const Vector3& v) { return {v.x, v.y, v.z}; }
Vector3 Gl(const btVector3& v) { return {v.x(), v.y(), v.z()}; }

Vector3 ClampLength(const Vector3& v, float max) {
    const float length = glm::length(v);
    return length > max && length > 0.f ? v * (max / length) : v;
}
}  // namespace

Rigidbody::~Rigidbody() {
    // The world has to let go of the proxy before the storage behind it is deleted.
    if (m_Proxy) PhysicsWorld::Get().RemoveBody(this);
    delete m_Storage;
}

void Rigidbody::OnEnable() { PhysicsWorld::Get().AddBody(this); }
void Rigidbody::OnDisable() { PhysicsWorld::Get().RemoveBody(this); }

// --- Settings ----------------------------------------------------------------------------------------

void Rigidbody::SetMass(float mass) {
    // The floor keeps 1 / mass finite, even for a mass of zero or below.
    m_Mass = std::max(1e-7f, mass);
    PhysicsWorld::Get().BodySettingsChanged(this);
}

void Rigidbody::SetIsKinematic(bool kinematic) {
    if (m_IsKinematic == kinematic) return;
    // Stored before the call, which passes only the body, so the world can read the new value from
    // it.
    m_IsKinematic = kinematic;
    if (m_Proxy) PhysicsWorld::Get().BodySettingsChanged(this);
}

void Rigidbody::SetUseGravity(bool use) {
    if (m_UseGravity == use) return;
    m_UseGravity = use;
    if (m_Proxy) PhysicsWorld::Get().BodySettingsChanged(this);
}

// A negative drag would lift the factor 1 / (1 + drag * step) above 1 and speed the body up.
void Rigidbody::SetDrag(float drag) { m_Drag = std::max(0.f, drag); }
void Rigidbody::SetAngularDrag(float drag) { m_AngularDrag = std::max(0.f, drag); }

void Rigidbody::SetMaxAngularVelocity(float radiansPerSecond) {
    m_MaxAngularVelocity = std::max(0.f, radiansPerSecond);
    // Sets the current spin again so that it passes through the clamp: a body turning at 10 slows
    // to 7 at once when the limit becomes 7.
    SetAngularVelocity(angularVelocity());
}

// --- Motion ------------------------------------------------------------------------------------------

Vector3 Rigidbody::velocity() const { return m_Proxy ? Gl(m_Proxy->body->getLinearVelocity()) : m_Velocity; }

void Rigidbody::SetVelocity(const Vector3& v) {
    if (m_IsKinematic) return;
    m_Velocity = v;
    if (!m_Proxy) return;
    m_Proxy->body->setLinearVelocity(Bt(v));
    // Bullet does not simulate a sleeping body, and a new velocity alone does not wake it.
    m_Proxy->body->activate(true);
}

Vector3 Rigidbody::angularVelocity() const { return m_Proxy ? Gl(m_Proxy->body->getAngularVelocity()) : m_AngularVelocity; }

void Rigidbody::SetAngularVelocity(const Vector3& w) {
    if (m_IsKinematic) return;
    m_AngularVelocity = ClampLength(w, m_MaxAngularVelocity);
    if (!m_Proxy) return;
    m_Proxy->body->setAngularVelocity(Bt(m_AngularVelocity));
    m_Proxy->body->activate(true);
}

Vector3 Rigidbody::position() const {
    // Bullet's body sits at the centre of mass, so the world has to work out where the object's
    // own origin is.
    return m_Proxy ? Gl(PhysicsWorld::Get().ObjectPose(*m_Proxy).getOrigin()) : transform()->position();
}

Quaternion Rigidbody::rotation() const {
    if (!m_Proxy) return transform()->rotation();
    const btQuaternion q = PhysicsWorld::Get().ObjectPose(*m_Proxy).getRotation();
    // Bullet lists a quaternion as x, y, z, w, while this constructor takes w first.
    return Quaternion(q.w(), q.x(), q.y(), q.z());
}

bool Rigidbody::IsSleeping() const { return m_Proxy && !m_IsKinematic && !m_Proxy->body->isActive(); }

void Rigidbody::WakeUp() {
    if (m_Proxy) m_Proxy->body->activate(true);
}

// --- Forces and moves ----------------------------------------------------------------------------------

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
    if (!m_Proxy || m_IsKinematic) return;
    btRigidBody* body = m_Proxy->body.get();
    switch (mode) {
    case ForceMode::Force: body->applyCentralForce(Bt(force)); break;
    // Bullet divides a force by the mass, so multiplying first cancels it: acceleration 3 on mass
    // 2 becomes force 6, which gives 3 again.
    case ForceMode::Acceleration: body->applyCentralForce(Bt(force * m_Mass)); break;
    case ForceMode::Impulse: body->applyCentralImpulse(Bt(force)); break;
    case ForceMode::VelocityChange: body->setLinearVelocity(body->getLinearVelocity() + Bt(force)); break;
    }
    body->activate(true);
}

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
    if (!m_Proxy || m_IsKinematic) return;
    btRigidBody* body = m_Proxy->body.get();
    // Bullet keeps only the inverse tensor. Inverting it gives the inertia that makes an
    // Acceleration torque independent of mass and shape.
    const btMatrix3x3 inertia = body->getInvInertiaTensorWorld().inverse();
    switch (mode) {
    case ForceMode::Force: body->applyTorque(Bt(torque)); break;
    case ForceMode::Acceleration: body->applyTorque(inertia * Bt(torque)); break;
    case ForceMode::Impulse: body->applyTorqueImpulse(Bt(torque)); break;
    case ForceMode::VelocityChange: body->setAngularVelocity(body->getAngularVelocity() + Bt(torque)); break;
    }
    body->activate(true);
}

void Rigidbody::MovePosition(const Vector3& position) {
    // With no proxy there is nothing to hold a target, so the transform moves at once.
    if (!m_Proxy) {
        transform()->SetPosition(position);
        return;
    }
    // A later call before the target is used replaces this one.
    m_Proxy->hasMovePosition = true;
    m_Proxy->movePosition = position;
}

void Rigidbody::MoveRotation(const Quaternion& rotation) {
    if (!m_Proxy) {
        transform()->SetRotation(rotation);
        return;
    }
    m_Proxy->hasMoveRotation = true;
    m_Proxy->moveRotation = glm::normalize(rotation);
}

// The properties write through the setters, so values set by name get the same limits as those set
// from code.
BH_REGISTER_COMPONENT(Rigidbody,
    r.Property<float>("mass", [](const Rigidbody& b) { return b.mass(); }, [](Rigidbody& b, float v) { b.SetMass(v); })
     .Property<float>("drag", [](const Rigidbody& b) { return b.drag(); }, [](Rigidbody& b, float v) { b.SetDrag(v); })
     .Property<float>("angularDrag", [](const Rigidbody& b) { return b.angularDrag(); }, [](Rigidbody& b, float v) { b.SetAngularDrag(v); })
     .Property<bool>("useGravity", [](const Rigidbody& b) { return b.useGravity(); }, [](Rigidbody& b, bool v) { b.SetUseGravity(v); })
     .Property<bool>("isKinematic", [](const Rigidbody& b) { return b.isKinematic(); }, [](Rigidbody& b, bool v) { b.SetIsKinematic(v); })
     .Property<float>("maxAngularVelocity", [](const Rigidbody& b) { return b.maxAngularVelocity(); },
                      [](Rigidbody& b, float v) { b.SetMaxAngularVelocity(v); }))

}  // namespace Engine
