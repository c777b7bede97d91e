// Internal to the physics module: conversions between the engine's and Bullet's types, and what
// a Bullet object or a pair key stands for.
#pragma once

#include "platform/physics/detail/PhysicsWorld.h"

namespace Engine::detail {

inline btVector3 Bt(const Vector3& v) { return {v.x, v.y, v.z}; }
inline Vector3 Gl(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion Bt(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
inline Quaternion Gl(const btQuaternion& q) { return Quaternion(q.w(), q.x(), q.y(), q.z()); }
inline btTransform PoseOf(const Transform* t) { return btTransform(Bt(t->rotation()), Bt(t->position())); }

inline uint64_t Key(ObjectId id) { return (static_cast<uint64_t>(id.index) << 32) | id.generation; }
inline ObjectId IdOf(uint64_t key) { return {static_cast<uint32_t>(key >> 32), static_cast<uint32_t>(key)}; }

// Keys are only ever made from colliders, so a live object under one is that collider.
inline Collider* ResolveCollider(uint64_t key) { return static_cast<Collider*>(ObjectTable::Resolve(IdOf(key))); }

inline BodyProxy* BodyOfObject(const btCollisionObject* o) {
    switch (o->getUserIndex()) {
    case kBody: return static_cast<BodyProxy*>(o->getUserPointer());
    case kTrigger: return static_cast<ColliderProxy*>(o->getUserPointer())->body;
    default: return nullptr;
    }
}

inline bool IsDynamic(const BodyProxy* b) { return b && !b->rigidbody->isKinematic(); }

}  // namespace Engine::detail
