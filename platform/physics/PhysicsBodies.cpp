// Bringing Bullet in line with the transforms: collider shapes and poses, body settings and mass.
#include "platform/physics/detail/PhysicsWorld.h"
#include "platform/physics/detail/BulletConvert.h"
#include "platform/core/GameObject.h"
#include "platform/math/Mathf.h"

#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <algorithm>
#include <cmath>

namespace Engine::detail {

namespace {

// The shape at the collider's world scale, with the volume that weighs it in its body.
std::unique_ptr<btCollisionShape> BuildShape(const Collider::Shape& s, const Vector3& scale, float& volume) {
    constexpr float kMin = 1e-4f;
    switch (s.kind) {
    case Collider::Shape::Kind::Box: {
        const Vector3 half = glm::max(glm::abs(s.size * scale) * 0.5f, Vector3(kMin));
        auto box = std::make_unique<btBoxShape>(Bt(half));
        box->setMargin(std::min(0.04f, 0.2f * std::min({half.x, half.y, half.z})));
        volume = 8.f * half.x * half.y * half.z;
        return box;
    }
    case Collider::Shape::Kind::Sphere: {
        const float r = std::max(kMin, std::fabs(s.radius) * std::max({scale.x, scale.y, scale.z}));
        volume = 4.f / 3.f * Mathf::PI * r * r * r;
        return std::make_unique<btSphereShape>(r);
    }
    case Collider::Shape::Kind::Capsule: {
        const int d = std::clamp(s.direction, 0, 2);
        const float across = std::max(scale[(d + 1) % 3], scale[(d + 2) % 3]);
        const float r = std::max(kMin, std::fabs(s.radius) * across);
        const float cylinder = std::max(0.f, std::fabs(s.height) * scale[d] - 2.f * r);
        volume = Mathf::PI * r * r * cylinder + 4.f / 3.f * Mathf::PI * r * r * r;
        if (d == 0) return std::make_unique<btCapsuleShapeX>(r, cylinder);
        if (d == 2) return std::make_unique<btCapsuleShapeZ>(r, cylinder);
        return std::make_unique<btCapsuleShape>(r, cylinder);
    }
    }
    volume = 0.f;
    return std::make_unique<btSphereShape>(kMin);
}

}  // namespace

void PhysicsWorld::SyncCollider(ColliderProxy& c) {
    const Transform* t = c.collider->transform();
    const uint64_t version = t->version();
    const uint64_t hierarchy = Transform::hierarchyVersion();
    const bool ownersChanged = c.seenOwners != m_OwnersEpoch || c.seenHierarchy != hierarchy;
    if (version == c.seenVersion && !ownersChanged && !c.shapeDirty && c.placement != ColliderProxy::Placement::None) return;
    c.seenVersion = version;
    c.seenOwners = m_OwnersEpoch;
    c.seenHierarchy = hierarchy;

    // The nearest body above stays what it was while no body came or went and no transform changed
    // its parent: a collider that only moves does not look again.
    BodyProxy* owner = !ownersChanged && c.placement != ColliderProxy::Placement::None ? c.body : FindOwner(c.collider);
    const Vector3 scale = glm::abs(t->lossyScale());
    const bool rebuild = c.shapeDirty || scale != c.builtScale;
    const bool trigger = c.collider->isTrigger();
    const auto want = (trigger || !owner) ? ColliderProxy::Placement::Standalone : ColliderProxy::Placement::Child;
    const btTransform pose(Bt(t->rotation()), Bt(t->TransformPoint(c.collider->center())));

    if (rebuild || owner != c.body || want != c.placement || trigger != c.trigger) {
        Unplace(c);
        c.body = owner;
        c.trigger = trigger;
        if (rebuild) {
            c.shape = BuildShape(c.collider->shape(), scale, c.volume);
            c.shape->setUserPointer(&c);
            c.builtScale = scale;
            c.shapeDirty = false;
        }
        if (want == ColliderProxy::Placement::Child) c.inObject = PoseOf(owner->rigidbody->transform()).inverse() * pose;
        else c.inObject = pose;
        Place(c);
        return;
    }
    if (c.placement == ColliderProxy::Placement::Standalone) {
        c.object->setWorldTransform(pose);
        m_World->updateSingleAabb(c.object.get());
        return;
    }
    // In a compound: only a move relative to the body's object changes anything.
    const btTransform inObject = PoseOf(c.body->rigidbody->transform()).inverse() * pose;
    const bool moved = (inObject.getOrigin() - c.inObject.getOrigin()).length2() > 1e-10f ||
                       std::fabs(std::fabs(inObject.getRotation().dot(c.inObject.getRotation())) - 1.f) > 1e-7f;
    if (!moved) return;
    c.inObject = inObject;
    c.body->massDirty = true;   // the centre of mass moves with it
}

void PhysicsWorld::BodySettingsChanged(Rigidbody* rigidbody) {
    BodyProxy* b = rigidbody->m_Proxy;
    if (!b) return;
    const bool wasKinematic = b->body->isKinematicObject();
    if (wasKinematic != rigidbody->isKinematic()) {
        // Bullet sorts bodies by kind when they are added, and pairs depend on it: add it again.
        if (b->inBullet) m_World->removeRigidBody(b->body.get());
        b->inBullet = false;
        ApplyBodyFlags(*b);
        b->massDirty = true;
        UpdateMass(*b);
        if (!rigidbody->isKinematic()) {
            b->writtenVersion = rigidbody->transform()->version();
            b->poseWritten = false;
        }
    } else {
        ApplyBodyFlags(*b);
        b->massDirty = true;   // the full tensor at the next sync; the mass counts at once
        btRigidBody* body = b->body.get();
        if (!rigidbody->isKinematic() && body->getInvMass() > 0.f) {
            const btScalar ratio = rigidbody->mass() * body->getInvMass();
            body->setMassProps(rigidbody->mass(), body->getLocalInertia() * ratio);
            body->updateInertiaTensor();
        }
    }
    b->body->activate(true);
}

void PhysicsWorld::ApplyBodyFlags(BodyProxy& b) {
    btRigidBody* body = b.body.get();
    const Rigidbody* rb = b.rigidbody;
    int flags = body->getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (rb->isKinematic()) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    body->setCollisionFlags(flags);
    body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    body->setGravity(rb->useGravity() && !rb->isKinematic() ? Bt(m_Gravity) : btVector3(0, 0, 0));
    if (rb->isKinematic()) {
        body->forceActivationState(DISABLE_DEACTIVATION);
        body->setLinearVelocity(btVector3(0, 0, 0));
        body->setAngularVelocity(btVector3(0, 0, 0));
    } else if (body->getActivationState() == DISABLE_DEACTIVATION) {
        body->forceActivationState(ACTIVE_TAG);
    }
}

// The centre of mass is the volume-weighted centre of the solid colliders; Bullet's body sits
// there, so a body tumbles about its middle, not about its object's pivot.
void PhysicsWorld::UpdateMass(BodyProxy& b) {
    if (!b.massDirty) return;
    b.massDirty = false;
    btCompoundShape* compound = b.compound.get();
    btVector3 com(0, 0, 0);
    float total = 0.f;
    for (const ColliderProxy* c : b.attached) {
        if (c->placement != ColliderProxy::Placement::Child) continue;
        const float w = std::max(c->volume, 1e-6f);
        com += c->inObject.getOrigin() * w;
        total += w;
    }
    if (total > 0.f) com /= total;
    // The object stays where it is, in the world and as a kinematic target; the body moves under it.
    const btTransform toObject(btQuaternion::getIdentity(), -b.centerOfMass);
    const btTransform worldObject = b.body->getWorldTransform() * toObject;
    const btTransform targetObject = b.motion.pose * toObject;
    b.centerOfMass = com;
    for (int i = 0; i < compound->getNumChildShapes(); ++i) {
        const auto* c = static_cast<const ColliderProxy*>(compound->getChildShape(i)->getUserPointer());
        compound->updateChildTransform(i, btTransform(c->inObject.getRotation(), c->inObject.getOrigin() - com), false);
    }
    compound->recalculateLocalAabb();
    const btTransform toBody(btQuaternion::getIdentity(), com);
    b.body->setWorldTransform(worldObject * toBody);
    b.body->setInterpolationWorldTransform(worldObject * toBody);
    b.motion.pose = (b.rigidbody->isKinematic() ? targetObject : worldObject) * toBody;

    // A lone collider that sits unturned at the centre of mass serves as the body's shape itself,
    // sparing Bullet the compound on every contact.
    btCollisionShape* shape = compound;
    if (compound->getNumChildShapes() == 1) {
        const btTransform& only = compound->getChildTransform(0);
        if (only.getOrigin().length2() < 1e-12f && std::fabs(std::fabs(only.getRotation().getW()) - 1.f) < 1e-6f)
            shape = compound->getChildShape(0);
    }
    if (b.body->getCollisionShape() != shape) {
        b.body->setCollisionShape(shape);
        if (b.inBullet) m_World->getPairCache()->cleanProxyFromPairs(b.body->getBroadphaseHandle(), m_Dispatcher.get());
    }

    const Rigidbody* rb = b.rigidbody;
    if (rb->isKinematic()) {
        b.body->setMassProps(0.f, btVector3(0, 0, 0));
    } else {
        btVector3 inertia(0, 0, 0);
        if (shape != compound || compound->getNumChildShapes() > 0) shape->calculateLocalInertia(rb->mass(), inertia);
        if (inertia.length2() < 1e-12f) inertia = btVector3(1, 1, 1) * (rb->mass() / 6.f);   // as a unit cube
        b.body->setMassProps(rb->mass(), inertia);
    }
    b.body->updateInertiaTensor();
    UpdateMembership(b);
    if (b.inBullet) m_World->updateSingleAabb(b.body.get());
}

btTransform PhysicsWorld::ObjectPose(const BodyProxy& b) const {
    return b.body->getWorldTransform() * btTransform(btQuaternion::getIdentity(), -b.centerOfMass);
}

void PhysicsWorld::SyncBody(BodyProxy& b) {
    const Transform* t = b.rigidbody->transform();
    const Rigidbody* rb = b.rigidbody;
    const btTransform toBody(btQuaternion::getIdentity(), b.centerOfMass);
    if (rb->isKinematic()) {
        // Bullet moves a kinematic body to its motion state's pose in the step, with the speed
        // that takes it there, so it pushes what it meets.
        btTransform pose = PoseOf(t);
        if (b.hasMovePosition) pose.setOrigin(Bt(b.movePosition));
        if (b.hasMoveRotation) pose.setRotation(Bt(b.moveRotation));
        b.motion.pose = pose * toBody;
        if (!b.inBullet) b.body->setWorldTransform(b.motion.pose);   // nothing steps it
        return;
    }
    if (t->version() == b.writtenVersion && !b.hasMovePosition && !b.hasMoveRotation) return;
    // Moved from outside (or MovePosition): the body is placed there.
    btTransform pose = t->version() == b.writtenVersion ? ObjectPose(b) : PoseOf(t);
    if (b.hasMovePosition) pose.setOrigin(Bt(b.movePosition));
    if (b.hasMoveRotation) pose.setRotation(Bt(b.moveRotation));
    b.hasMovePosition = b.hasMoveRotation = false;
    b.body->setWorldTransform(pose * toBody);
    b.body->setInterpolationWorldTransform(pose * toBody);
    b.motion.pose = pose * toBody;
    b.body->activate(true);
    if (b.inBullet) m_World->updateSingleAabb(b.body.get());
    b.writtenVersion = t->version();
    b.poseWritten = false;
}

void PhysicsWorld::Sync() {
    for (BodyProxy* b : m_Bodies.items()) SyncBody(*b);
    for (ColliderProxy* c : m_Colliders.items()) SyncCollider(*c);
    for (BodyProxy* b : m_Bodies.items()) UpdateMass(*b);
}

}  // namespace Engine::detail
