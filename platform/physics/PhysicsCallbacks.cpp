// Trigger and collision callbacks, delivered to the behaviours on either side after a step.
#include "platform/physics/detail/PhysicsWorld.h"
#include "platform/physics/detail/BulletConvert.h"
#include "platform/core/GameObject.h"
#include "platform/core/Guarded.h"

namespace Engine::detail {

// Both sides of an event hear it before the next event starts, side a first.
void PhysicsWorld::Deliver() {
    for (size_t i = 0; i < m_Events.size(); ++i) {
        Send(m_Events[i], true);
        Send(m_Events[i], false);
    }
    m_Events.clear();
}

// Calls one side's behaviours about the other; either may have gone or left the world since.
void PhysicsWorld::Send(const Event& e, bool toA) {
    // Looked up afresh for each side, because side a's callbacks may have removed a collider
    // before side b's turn. A null m_Proxy means the collider has left the world, and then neither
    // side is called.
    Collider* self = ResolveCollider(toA ? e.pair.a : e.pair.b);
    Collider* other = ResolveCollider(toA ? e.pair.b : e.pair.a);
    if (!self || !other || !self->m_Proxy || !other->m_Proxy) return;

    m_Receivers.clear();
    GameObject* own = self->gameObject();
    for (const auto& c : own->components())
        if (Behaviour* b = c->AsBehaviour()) m_Receivers.emplace_back(b);
    // Skipped when the body sits on the collider's own object, whose behaviours would otherwise
    // hear the event twice.
    if (Rigidbody* rb = self->attachedRigidbody(); rb && rb->gameObject() != own)
        for (const auto& c : rb->gameObject()->components())
            if (Behaviour* b = c->AsBehaviour()) m_Receivers.emplace_back(b);
    if (m_Receivers.empty()) return;

    Collision collision;
    const bool isCollision = e.kind == EventKind::CollisionEnter || e.kind == EventKind::CollisionExit;
    if (isCollision) {
        collision.collider = other;
        collision.rigidbody = other->attachedRigidbody();
        collision.gameObject = other->gameObject();
        collision.transform = other->transform();
    }
    // Without a contact the fields keep their defaults: zero vectors and a contactCount of 0.
    if (isCollision && e.pair.contact != kNoContact) {
        const Contact& c = m_Contacts[e.pair.contact];
        // The contact is stored as side a sees it, so side b gets velocity, impulse and normals
        // reversed. If a moves at 3 along x and b rests, a reads -3 and b reads 3.
        collision.relativeVelocity = toA ? c.velocityB - c.velocityA : c.velocityA - c.velocityB;
        collision.impulse = toA ? c.impulse : -c.impulse;
        collision.contactCount = c.count;
        for (int k = 0; k < c.count; ++k) {
            ContactPoint cp = c.points[static_cast<size_t>(k)];
            if (!toA) cp.normal = -cp.normal;
            cp.thisCollider = self;
            cp.otherCollider = other;
            collision.contacts[static_cast<size_t>(k)] = cp;
        }
    }
    const Ref<Collider> otherRef(other);
    const Ref<Collider> selfRef(self);
    // Callbacks may add receivers' worth of behaviours or send further events: index, not iterate.
    const size_t count = m_Receivers.size();
    for (size_t k = 0; k < count; ++k) {
        Behaviour* b = m_Receivers[k].Get();
        Collider* o = otherRef.Get();
        // Checked again before each receiver, since the previous callback may have destroyed or
        // disabled the behaviour or either collider; the remaining receivers are then passed over.
        if (!b || !o || !b->isActiveAndEnabled() || !selfRef || !selfRef->m_Proxy || !o->m_Proxy) continue;
        Guarded([&] {
            switch (e.kind) {
            case EventKind::TriggerEnter: b->OnTriggerEnter(o); break;
            case EventKind::TriggerStay: b->OnTriggerStay(o); break;
            case EventKind::TriggerExit: b->OnTriggerExit(o); break;
            case EventKind::CollisionEnter: b->OnCollisionEnter(collision); break;
            case EventKind::CollisionExit: b->OnCollisionExit(collision); break;
            }
        });
    }
}

}  // namespace Engine::detail
