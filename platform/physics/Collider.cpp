/*
 * Keeps the collider settings and passes changes to the physics world, which builds the actual
 * shapes. A setter stores its value first and then calls ShapeChanged, because the world reads the
 * settings back through shape(), center() and isTrigger(). Enabling and disabling add and remove
 * the collider. The registrations at the end send serialized values through the same setters, so
 * loaded values reach the world too.
 */
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/SphereCollider.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/physics/detail/PhysicsWorld.h"

#include <stdexcept>
#include <string>

namespace Engine {

using detail::PhysicsWorld;

// --- Collider ------------------------------------------------------------------------------------------

Collider::~Collider() {
    // The proxy is set while the collider is in the world, so it must leave before its storage is
    // freed.
    if (m_Proxy) PhysicsWorld::Get().RemoveCollider(this);
    delete m_Storage;
}

void Collider::OnEnable() { PhysicsWorld::Get().AddCollider(this); }
void Collider::OnDisable() { PhysicsWorld::Get().RemoveCollider(this); }

void Collider::SetIsTrigger(bool trigger) {
    if (m_IsTrigger == trigger) return;
    m_IsTrigger = trigger;
    ShapeChanged();
}

void Collider::SetCenter(const Vector3& center) {
    m_Center = center;
    ShapeChanged();
}

void Collider::ShapeChanged() {
    // Tests the storage, not m_Proxy: a disabled collider keeps its Bullet objects for the next
    // enable, so they must follow changes too. Before the first enable there is nothing to update.
    if (m_Storage) PhysicsWorld::Get().ColliderChanged(this);
}

Rigidbody* Collider::attachedRigidbody() const {
    // Until a sync has placed the proxy its body is not settled, so the owner is searched for.
    // Once placed, the answer is the body found by the last sync.
    const detail::BodyProxy* b = m_Proxy && m_Proxy->placement != detail::ColliderProxy::Placement::None
                                     ? m_Proxy->body : PhysicsWorld::FindOwner(this);
    return b ? b->rigidbody : nullptr;
}

// --- Shapes ------------------------------------------------------------------------------------------------

void BoxCollider::SetSize(const Vector3& size) {
    m_Size = size;
    ShapeChanged();
}

Collider::Shape BoxCollider::shape() const {
    Shape s;
    s.kind = Shape::Kind::Box;
    s.size = m_Size;
    return s;
}

void SphereCollider::SetRadius(float radius) {
    m_Radius = radius;
    ShapeChanged();
}

Collider::Shape SphereCollider::shape() const {
    Shape s;
    s.kind = Shape::Kind::Sphere;
    s.radius = m_Radius;
    return s;
}

void CapsuleCollider::SetRadius(float radius) {
    m_Radius = radius;
    ShapeChanged();
}

void CapsuleCollider::SetHeight(float height) {
    m_Height = height;
    ShapeChanged();
}

void CapsuleCollider::SetDirection(int axis) {
    // Checked before the store, so a bad axis leaves the old one in place. The serialized property
    // does not throw: it turns 3 into 1 first.
    if (axis < 0 || axis > 2) throw std::out_of_range("CapsuleCollider::SetDirection: axis " + std::to_string(axis) + " is not 0, 1 or 2");
    m_Direction = axis;
    ShapeChanged();
}

Collider::Shape CapsuleCollider::shape() const {
    Shape s;
    s.kind = Shape::Kind::Capsule;
    s.radius = m_Radius;
    // At scale 1, height 2 and radius 0.5 leave a cylinder of 1 between the caps; a height below
    // twice the radius leaves 0, a sphere.
    s.height = m_Height;
    s.direction = m_Direction;
    return s;
}

// --- Serialized fields -------------------------------------------------------------------------------------

BH_REGISTER_COMPONENT(Collider,
    r.Property<bool>("isTrigger", [](const Collider& c) { return c.isTrigger(); }, [](Collider& c, bool v) { c.SetIsTrigger(v); })
     .Property<Vector3>("center", [](const Collider& c) { return c.center(); }, [](Collider& c, const Vector3& v) { c.SetCenter(v); }))

BH_REGISTER_COMPONENT(BoxCollider,
    r.Inherits<Collider>()
     .Property<Vector3>("size", [](const BoxCollider& c) { return c.size(); }, [](BoxCollider& c, const Vector3& v) { c.SetSize(v); }))

BH_REGISTER_COMPONENT(SphereCollider,
    r.Inherits<Collider>()
     .Property<float>("radius", [](const SphereCollider& c) { return c.radius(); }, [](SphereCollider& c, float v) { c.SetRadius(v); }))

BH_REGISTER_COMPONENT(CapsuleCollider,
    r.Inherits<Collider>()
     .Property<float>("radius", [](const CapsuleCollider& c) { return c.radius(); }, [](CapsuleCollider& c, float v) { c.SetRadius(v); })
     .Property<float>("height", [](const CapsuleCollider& c) { return c.height(); }, [](CapsuleCollider& c, float v) { c.SetHeight(v); })
     .Property<int>("direction", [](const CapsuleCollider& c) { return c.direction(); },
                    [](CapsuleCollider& c, int v) { c.SetDirection(v < 0 || v > 2 ? 1 : v); }))

}  // namespace Engine
