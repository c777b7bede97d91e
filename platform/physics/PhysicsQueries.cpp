// Queries against the world: raycasts.
#include "platform/physics/detail/PhysicsWorld.h"
#include "platform/physics/detail/BulletConvert.h"
#include "platform/core/GameObject.h"

#include <algorithm>

namespace Engine::detail {

namespace {

// Answers a ray query by running Bullet's ray test with a callback that keeps the closest collider
// passing the layer and trigger filters. The world is synced first, so that waiting changes are in
// place before the ray is cast. Bullet reports a hit as a fraction of the ray, which therefore
// needs a finite end; this cap supplies one when the caller passes infinity.
constexpr float kFarRay = 1e5f;

}  // namespace

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit* hit, float maxDistance,
                           int layerMask, QueryTriggers triggers) {
    const float length = glm::length(direction);
    // Negated comparisons also turn away NaN, and a zero direction would be divided by its own
    // length below.
    if (!(length > 0.f) || !(maxDistance > 0.f)) return false;
    Sync();
    const float reach = std::min(maxDistance, kFarRay);
    const btVector3 from = Bt(origin);
    // Only the direction's heading counts: (0, 0, 2) with a maxDistance of 10 ends 10 units along
    // z, not 20.
    const btVector3 to = Bt(origin + direction / length * reach);

    struct Nearest final : btCollisionWorld::RayResultCallback {
        const PhysicsWorld* world;
        int mask;
        bool ignoreTriggers;
        ColliderProxy* found = nullptr;
        btVector3 normal{0, 0, 0};
        // Filtering waits for the single hit, since one body's child colliders may differ in
        // layer.
        bool needsCollision(btBroadphaseProxy*) const override { return true; }
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
            // For a child of a compound, Bullet passes the child's index in the triangle field.
            const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
            ColliderProxy* c = world->ColliderOf(r.m_collisionObject, child);
            // Rejected hits return the old fraction, so a filtered collider does not hide what
            // lies behind it.
            if (!c || r.m_hitFraction > m_closestHitFraction) return m_closestHitFraction;
            const int layer = c->collider->gameObject()->layer();
            if (layer < 0 || layer > 31 || !(mask & (1 << layer))) return m_closestHitFraction;
            if (ignoreTriggers && c->trigger) return m_closestHitFraction;
            m_closestHitFraction = r.m_hitFraction;
            m_collisionObject = r.m_collisionObject;
            found = c;
            normal = normalInWorldSpace ? r.m_hitNormalLocal
                                        : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
            return r.m_hitFraction;
        }
    } nearest;
    nearest.world = this;
    nearest.mask = layerMask;
    nearest.ignoreTriggers = triggers == QueryTriggers::Ignore;
    m_World->rayTest(from, to, nearest);
    if (!nearest.found) return false;
    if (hit) {
        // A fraction of 0.25 on a ray 40 long gives 10.
        hit->distance = nearest.m_closestHitFraction * reach;
        hit->point = Gl(from.lerp(to, nearest.m_closestHitFraction));
        hit->normal = Gl(nearest.normal.normalized());
        hit->collider = nearest.found->collider;
        hit->rigidbody = hit->collider->attachedRigidbody();
        hit->transform = hit->collider->transform();
    }
    return true;
}

}  // namespace Engine::detail
