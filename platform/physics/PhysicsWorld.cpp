#include "platform/physics/detail/PhysicsWorld.h"
#include "platform/physics/detail/BulletHeap.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/math/Mathf.h"

#include <BulletCollision/CollisionShapes/btCapsuleShape.h>

#include <algorithm>
#include <cmath>

namespace Engine::detail {

namespace {

// Solid contacts within this distance count as touching (Bullet keeps resting contacts a hair
// apart); trigger overlaps must really overlap.
constexpr btScalar kSolidTouch = 0.01f;
constexpr float kFarRay = 1e5f;

btVector3 Bt(const Vector3& v) { return {v.x, v.y, v.z}; }
Vector3 Gl(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
btQuaternion Bt(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
Quaternion Gl(const btQuaternion& q) { return Quaternion(q.w(), q.x(), q.y(), q.z()); }
btTransform PoseOf(const Transform* t) { return btTransform(Bt(t->rotation()), Bt(t->position())); }

uint64_t Key(ObjectId id) { return (static_cast<uint64_t>(id.index) << 32) | id.generation; }
ObjectId IdOf(uint64_t key) { return {static_cast<uint32_t>(key >> 32), static_cast<uint32_t>(key)}; }

// Keys are only ever made from colliders, so a live object under one is that collider.
Collider* ResolveCollider(uint64_t key) { return static_cast<Collider*>(ObjectTable::Resolve(IdOf(key))); }

BodyProxy* BodyOfObject(const btCollisionObject* o) {
    switch (o->getUserIndex()) {
    case kBody: return static_cast<BodyProxy*>(o->getUserPointer());
    case kTrigger: return static_cast<ColliderProxy*>(o->getUserPointer())->body;
    default: return nullptr;
    }
}

bool IsDynamic(const BodyProxy* b) { return b && !b->rigidbody->isKinematic(); }

// Which pairs Bullet looks at: none within one body; a trigger with anything when a body is
// involved; solids only when one of them is dynamic (static and kinematic ones never collide).
struct PairFilter final : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        const auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
        const auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
        const BodyProxy* ba = BodyOfObject(a);
        const BodyProxy* bb = BodyOfObject(b);
        if (ba && ba == bb) return false;
        if (a->getUserIndex() == kTrigger || b->getUserIndex() == kTrigger) return ba || bb;
        return (a->getUserIndex() == kBody && IsDynamic(ba)) || (b->getUserIndex() == kBody && IsDynamic(bb));
    }
};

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

// Before main, so that every block Bullet ever hands back came from its heap.
[[maybe_unused]] const bool g_BulletHeapInstalled = (InstallBulletHeap(), true);

template <class F>
void Guarded(F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        Debug::LogException(e);
    } catch (...) {
        Debug::LogException(std::string_view("unknown exception in a physics callback"));
    }
}

}  // namespace

// --- World ---------------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld()
    : m_Config(std::make_unique<btDefaultCollisionConfiguration>()),
      m_Dispatcher(std::make_unique<btCollisionDispatcher>(m_Config.get())),
      m_Broadphase(std::make_unique<btDbvtBroadphase>()),
      m_Solver(std::make_unique<btSequentialImpulseConstraintSolver>()),
      m_World(std::make_unique<btDiscreteDynamicsWorld>(m_Dispatcher.get(), m_Broadphase.get(), m_Solver.get(), m_Config.get())),
      m_Filter(std::make_unique<PairFilter>()) {
    m_World->getPairCache()->setOverlapFilterCallback(m_Filter.get());
    m_World->setGravity(Bt(m_Gravity));
    m_World->setForceUpdateAllAabbs(false);   // static colliders are updated when they move
}

PhysicsWorld& PhysicsWorld::Get() {
    // Never destroyed: components torn down at exit still leave the world.
    static PhysicsWorld* world = new PhysicsWorld();
    return *world;
}

void PhysicsWorld::SetGravity(const Vector3& gravity) {
    m_Gravity = gravity;
    m_World->setGravity(Bt(gravity));
    for (BodyProxy* b : m_Bodies) ApplyBodyFlags(*b);
}

void PhysicsWorld::Reset() {
    while (!m_Colliders.empty()) RemoveCollider(m_Colliders.back()->collider);
    while (!m_Bodies.empty()) RemoveBody(m_Bodies.back()->rigidbody);
    m_Touching.clear();
    m_Now.clear();
    m_Contacts.clear();
    m_Events.clear();
    SetGravity({0.f, -9.81f, 0.f});
}

// --- Colliders -------------------------------------------------------------------------------------

void PhysicsWorld::AddCollider(Collider* collider) {
    if (collider->m_Proxy) return;
    ColliderProxy* c = collider->m_Storage;
    if (!c) {
        c = new ColliderProxy();
        c->collider = collider;
        c->id = collider->id();
        collider->m_Storage = c;
    }
    // Placed at the next sync; its shape is kept unless its size or scale changed meanwhile.
    c->seenOwners = 0;
    c->dense = static_cast<int>(m_Colliders.size());
    m_Colliders.push_back(c);
    collider->m_Proxy = c;
}

void PhysicsWorld::RemoveCollider(Collider* collider) {
    ColliderProxy* c = collider->m_Proxy;
    if (!c) return;
    Unplace(*c);
    ForgetPairsOf(Key(c->id));
    ColliderProxy* last = m_Colliders.back();
    m_Colliders[static_cast<size_t>(c->dense)] = last;
    last->dense = c->dense;
    m_Colliders.pop_back();
    c->body = nullptr;
    c->dense = -1;
    collider->m_Proxy = nullptr;
}

void PhysicsWorld::ColliderChanged(Collider* collider) {
    ColliderProxy* c = collider->m_Storage;
    if (!c) return;
    if (collider->m_Proxy && c->trigger != collider->isTrigger()) ForgetPairsOf(Key(c->id));   // its pairs change kind
    c->shapeDirty = true;
}

void PhysicsWorld::ForgetPairsOf(uint64_t key) {
    std::erase_if(m_Touching, [key](const Pair& p) { return p.a == key || p.b == key; });
}

BodyProxy* PhysicsWorld::FindOwner(const Collider* collider) {
    for (const Transform* t = collider->transform(); t; t = t->parent()) {
        for (const auto& component : t->gameObject()->components())
            if (const auto* rb = dynamic_cast<const Rigidbody*>(component.get()); rb && rb->m_Proxy) return rb->m_Proxy;
    }
    return nullptr;
}

void PhysicsWorld::SyncCollider(ColliderProxy& c) {
    const Transform* t = c.collider->transform();
    const uint64_t version = t->version();
    const bool ownersChanged = c.seenOwners != m_OwnersEpoch;
    if (version == c.seenVersion && !ownersChanged && !c.shapeDirty && c.placement != ColliderProxy::Placement::None) return;
    c.seenVersion = version;
    c.seenOwners = m_OwnersEpoch;

    // A collider on its body's own object cannot find a nearer one; others look again.
    BodyProxy* owner = (!ownersChanged && c.body && c.body->rigidbody->gameObject() == c.collider->gameObject())
                           ? c.body : FindOwner(c.collider);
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

void PhysicsWorld::Place(ColliderProxy& c) {
    if (c.placement != ColliderProxy::Placement::None) return;
    if (c.body && !c.trigger) {
        c.body->compound->addChildShape(btTransform(c.inObject.getRotation(), c.inObject.getOrigin() - c.body->centerOfMass),
                                        c.shape.get());
        c.body->attached.push_back(&c);
        c.body->massDirty = true;
        c.placement = ColliderProxy::Placement::Child;
        return;
    }
    if (!c.object) c.object = std::make_unique<btCollisionObject>();
    btCollisionObject* o = c.object.get();
    o->setCollisionShape(c.shape.get());
    o->setUserPointer(&c);
    if (c.trigger) {
        o->setUserIndex(kTrigger);
        o->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE);
        o->forceActivationState(DISABLE_DEACTIVATION);   // always looked at, even beside sleeping bodies
    } else {
        o->setUserIndex(kStaticCollider);
        o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        o->forceActivationState(ISLAND_SLEEPING);
    }
    o->setWorldTransform(c.inObject);
    m_World->addCollisionObject(o, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    if (c.body) c.body->attached.push_back(&c);
    c.placement = ColliderProxy::Placement::Standalone;
}

void PhysicsWorld::Unplace(ColliderProxy& c) {
    if (c.placement == ColliderProxy::Placement::Standalone) {
        m_World->removeCollisionObject(c.object.get());
    } else if (c.placement == ColliderProxy::Placement::Child) {
        if (c.body->body->getCollisionShape() == c.shape.get()) {   // it served as the body's shape: not past now
            c.body->body->setCollisionShape(c.body->compound.get());
            if (c.body->inBullet) m_World->getPairCache()->cleanProxyFromPairs(c.body->body->getBroadphaseHandle(), m_Dispatcher.get());
        }
        c.body->compound->removeChildShape(c.shape.get());
        c.body->massDirty = true;
        c.body->body->activate(true);   // what rested on it may fall now
    }
    if (c.body) std::erase(c.body->attached, &c);
    c.placement = ColliderProxy::Placement::None;
}

// --- Bodies ----------------------------------------------------------------------------------------

void PhysicsWorld::AddBody(Rigidbody* rigidbody) {
    if (rigidbody->m_Proxy) return;
    BodyProxy* b = rigidbody->m_Storage;
    if (!b) {
        b = new BodyProxy();
        b->rigidbody = rigidbody;
        b->id = rigidbody->id();
        b->compound = std::make_unique<btCompoundShape>(true, 4);
        btRigidBody::btRigidBodyConstructionInfo info(rigidbody->mass(), &b->motion, b->compound.get(), btVector3(1, 1, 1));
        info.m_friction = 0.6f;
        info.m_linearDamping = 0.f;
        info.m_angularDamping = 0.f;
        b->body = std::make_unique<btRigidBody>(info);
        b->body->setUserPointer(b);
        b->body->setUserIndex(kBody);
        rigidbody->m_Storage = b;
    }
    // New or back from a pool: at its object's pose, awake, with no collider yet (they join at
    // the next sync) and nothing left of its last stay but the velocities kept below.
    btRigidBody* body = b->body.get();
    const btTransform pose = PoseOf(rigidbody->transform());
    b->motion.pose = pose;
    b->centerOfMass = btVector3(0, 0, 0);
    b->massDirty = true;
    b->hasMovePosition = b->hasMoveRotation = false;
    body->setCollisionShape(b->compound.get());
    body->setWorldTransform(pose);
    body->setInterpolationWorldTransform(pose);
    body->clearForces();
    body->setMassProps(rigidbody->mass(), btVector3(1, 1, 1));
    body->updateInertiaTensor();
    body->forceActivationState(ACTIVE_TAG);
    body->setDeactivationTime(0.f);
    b->dense = static_cast<int>(m_Bodies.size());
    m_Bodies.push_back(b);
    rigidbody->m_Proxy = b;
    ApplyBodyFlags(*b);
    UpdateMembership(*b);
    b->body->setLinearVelocity(Bt(rigidbody->m_Velocity));
    b->body->setAngularVelocity(Bt(rigidbody->m_AngularVelocity));
    b->writtenVersion = rigidbody->transform()->version();
    ++m_OwnersEpoch;   // colliders below it belong to it now
}

void PhysicsWorld::RemoveBody(Rigidbody* rigidbody) {
    BodyProxy* b = rigidbody->m_Proxy;
    if (!b) return;
    rigidbody->m_Velocity = Gl(b->body->getLinearVelocity());
    rigidbody->m_AngularVelocity = Gl(b->body->getAngularVelocity());
    while (!b->attached.empty()) {   // they find their new place at the next sync
        ColliderProxy* c = b->attached.back();
        Unplace(*c);
        c->body = nullptr;
    }
    if (b->inBullet) m_World->removeRigidBody(b->body.get());
    b->inBullet = false;
    BodyProxy* last = m_Bodies.back();
    m_Bodies[static_cast<size_t>(b->dense)] = last;
    last->dense = b->dense;
    m_Bodies.pop_back();
    b->dense = -1;
    rigidbody->m_Proxy = nullptr;
    ++m_OwnersEpoch;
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
        if (!rigidbody->isKinematic()) b->writtenVersion = rigidbody->transform()->version();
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

// A kinematic body with no solid collider meets nothing: it stays out of Bullet, and only its
// triggers (objects of their own) are in the world.
void PhysicsWorld::UpdateMembership(BodyProxy& b) {
    const bool want = !b.rigidbody->isKinematic() || b.compound->getNumChildShapes() > 0;
    if (want == b.inBullet) return;
    if (want) m_World->addRigidBody(b.body.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    else m_World->removeRigidBody(b.body.get());
    b.inBullet = want;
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
}

void PhysicsWorld::Sync() {
    for (BodyProxy* b : m_Bodies) SyncBody(*b);
    for (ColliderProxy* c : m_Colliders) SyncCollider(*c);
    for (BodyProxy* b : m_Bodies) UpdateMass(*b);
}

// --- Step --------------------------------------------------------------------------------------------

void PhysicsWorld::PreStep(float dt) {
    for (BodyProxy* b : m_Bodies) {
        const Rigidbody* rb = b->rigidbody;
        btRigidBody* body = b->body.get();
        b->velocityBefore = Gl(body->getLinearVelocity());
        if (rb->isKinematic() || !body->isActive()) continue;
        if (rb->drag() > 0.f) body->setLinearVelocity(body->getLinearVelocity() / (1.f + rb->drag() * dt));
        btVector3 w = body->getAngularVelocity();
        if (rb->angularDrag() > 0.f) w /= 1.f + rb->angularDrag() * dt;
        const float speed = w.length();
        if (speed > rb->maxAngularVelocity()) w *= rb->maxAngularVelocity() / speed;
        body->setAngularVelocity(w);
    }
}

void PhysicsWorld::WriteBack() {
    for (BodyProxy* b : m_Bodies) {
        Rigidbody* rb = b->rigidbody;
        Transform* t = rb->transform();
        if (rb->isKinematic()) {
            if (!b->hasMovePosition && !b->hasMoveRotation) continue;
            const btTransform pose = ObjectPose(*b);
            t->SetPositionAndRotation(Gl(pose.getOrigin()), Gl(pose.getRotation()));
            b->hasMovePosition = b->hasMoveRotation = false;
            continue;
        }
        if (!b->body->isActive()) continue;
        const btTransform pose = ObjectPose(*b);
        t->SetPositionAndRotation(Gl(pose.getOrigin()), Gl(pose.getRotation()));
        b->writtenVersion = t->version();
    }
}

void PhysicsWorld::Step(float dt) {
    if (m_Stepping || dt <= 0.f) return;   // a callback asked for a nested step
    m_Stepping = true;
    Sync();
    PreStep(dt);
    m_World->stepSimulation(dt, 0, dt);
    WriteBack();
    GatherContacts();
    Deliver();
    m_Stepping = false;
}

ColliderProxy* PhysicsWorld::ColliderOf(const btCollisionObject* object, int childIndex) const {
    if (object->getUserIndex() != kBody) return static_cast<ColliderProxy*>(object->getUserPointer());
    if (!object->getCollisionShape()->isCompound()) return static_cast<ColliderProxy*>(object->getCollisionShape()->getUserPointer());
    const auto* compound = static_cast<const btCompoundShape*>(object->getCollisionShape());
    const int n = compound->getNumChildShapes();
    if (childIndex < 0 || childIndex >= n) childIndex = n == 1 ? 0 : -1;
    return childIndex < 0 ? nullptr : static_cast<ColliderProxy*>(compound->getChildShape(childIndex)->getUserPointer());
}

void PhysicsWorld::GatherContacts() {
    m_Now.clear();
    m_Contacts.clear();
    const int manifolds = m_Dispatcher->getNumManifolds();
    for (int m = 0; m < manifolds; ++m) {
        const btPersistentManifold* manifold = m_Dispatcher->getManifoldByIndexInternal(m);
        const int points = manifold->getNumContacts();
        if (points == 0) continue;
        const btCollisionObject* oa = manifold->getBody0();
        const btCollisionObject* ob = manifold->getBody1();
        const size_t firstOfManifold = m_Now.size();   // a compound manifold may hold several collider pairs
        for (int p = 0; p < points; ++p) {
            const btManifoldPoint& pt = manifold->getContactPoint(p);
            if (pt.getDistance() > kSolidTouch) continue;
            ColliderProxy* ca = ColliderOf(oa, pt.m_index0);
            ColliderProxy* cb = ColliderOf(ob, pt.m_index1);
            if (!ca || !cb || ca == cb) continue;
            const bool trigger = ca->trigger || cb->trigger;
            if (trigger && pt.getDistance() > 0.f) continue;
            if (trigger ? !(ca->body || cb->body) : !(IsDynamic(ca->body) || IsDynamic(cb->body))) continue;

            const bool swap = Key(ca->id) > Key(cb->id);
            const uint64_t a = swap ? Key(cb->id) : Key(ca->id);
            const uint64_t b = swap ? Key(ca->id) : Key(cb->id);
            size_t at = firstOfManifold;
            while (at < m_Now.size() && !(m_Now[at].a == a && m_Now[at].b == b)) ++at;
            if (at == m_Now.size()) {
                Pair pair;
                pair.a = a;
                pair.b = b;
                pair.trigger = trigger;
                if (!trigger) {
                    pair.contact = static_cast<uint32_t>(m_Contacts.size());
                    Contact& c = m_Contacts.emplace_back();
                    const BodyProxy* ba = BodyOfObject(oa);
                    const BodyProxy* bb = BodyOfObject(ob);
                    const Vector3 va = ba ? ba->velocityBefore : Vector3(0.f);
                    const Vector3 vb = bb ? bb->velocityBefore : Vector3(0.f);
                    c.velocityA = swap ? vb : va;
                    c.velocityB = swap ? va : vb;
                }
                m_Now.push_back(pair);
            }
            if (m_Now[at].contact == kNoContact) continue;   // an overlap needs no geometry
            Contact& c = m_Contacts[m_Now[at].contact];
            const Vector3 normal = Gl(swap ? -pt.m_normalWorldOnB : pt.m_normalWorldOnB);   // towards a
            c.impulse += normal * pt.getAppliedImpulse();
            if (c.count == static_cast<int>(c.points.size())) continue;
            ContactPoint& cp = c.points[static_cast<size_t>(c.count++)];
            cp.point = Gl((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
            cp.normal = normal;
            cp.separation = pt.getDistance();
        }
    }
    const auto less = [](const Pair& x, const Pair& y) { return x.a != y.a ? x.a < y.a : x.b < y.b; };
    std::sort(m_Now.begin(), m_Now.end(), less);
    m_Now.erase(std::unique(m_Now.begin(), m_Now.end(), [](const Pair& x, const Pair& y) { return x.a == y.a && x.b == y.b; }),
                m_Now.end());

    // Enter, stay and exit, from this step's pairs against the last step's.
    m_Events.clear();
    size_t i = 0, j = 0;
    while (i < m_Now.size() || j < m_Touching.size()) {
        if (j == m_Touching.size() || (i < m_Now.size() && less(m_Now[i], m_Touching[j]))) {
            const Pair& p = m_Now[i++];
            m_Events.push_back({p.trigger ? EventKind::TriggerEnter : EventKind::CollisionEnter, p});
        } else if (i == m_Now.size() || less(m_Touching[j], m_Now[i])) {
            Pair p = m_Touching[j++];
            p.contact = kNoContact;
            m_Events.push_back({p.trigger ? EventKind::TriggerExit : EventKind::CollisionExit, p});
        } else {
            const Pair& p = m_Now[i++];
            ++j;
            if (p.trigger) m_Events.push_back({EventKind::TriggerStay, p});
        }
    }
    m_Touching.swap(m_Now);
}

// --- Callbacks --------------------------------------------------------------------------------------

void PhysicsWorld::Deliver() {
    for (size_t i = 0; i < m_Events.size(); ++i) {
        Send(m_Events[i], true);
        Send(m_Events[i], false);
    }
    m_Events.clear();
}

// Calls one side's behaviours about the other; either may have gone or left the world since.
void PhysicsWorld::Send(const Event& e, bool toA) {
    Collider* self = ResolveCollider(toA ? e.pair.a : e.pair.b);
    Collider* other = ResolveCollider(toA ? e.pair.b : e.pair.a);
    if (!self || !other || !self->m_Proxy || !other->m_Proxy) return;

    m_Receivers.clear();
    GameObject* own = self->gameObject();
    for (const auto& c : own->components())
        if (auto* b = dynamic_cast<Behaviour*>(c.get())) m_Receivers.emplace_back(b);
    if (Rigidbody* rb = self->attachedRigidbody(); rb && rb->gameObject() != own)
        for (const auto& c : rb->gameObject()->components())
            if (auto* b = dynamic_cast<Behaviour*>(c.get())) m_Receivers.emplace_back(b);
    if (m_Receivers.empty()) return;

    Collision collision;
    const bool isCollision = e.kind == EventKind::CollisionEnter || e.kind == EventKind::CollisionExit;
    if (isCollision) {
        collision.collider = other;
        collision.rigidbody = other->attachedRigidbody();
        collision.gameObject = other->gameObject();
        collision.transform = other->transform();
    }
    if (isCollision && e.pair.contact != kNoContact) {
        const Contact& c = m_Contacts[e.pair.contact];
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

// --- Queries --------------------------------------------------------------------------------------

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit* hit, float maxDistance,
                           int layerMask, QueryTriggers triggers) {
    const float length = glm::length(direction);
    if (!(length > 0.f) || !(maxDistance > 0.f)) return false;
    Sync();
    const float reach = std::min(maxDistance, kFarRay);
    const btVector3 from = Bt(origin);
    const btVector3 to = Bt(origin + direction / length * reach);

    struct Nearest final : btCollisionWorld::RayResultCallback {
        const PhysicsWorld* world;
        int mask;
        bool ignoreTriggers;
        ColliderProxy* found = nullptr;
        btVector3 normal{0, 0, 0};
        bool needsCollision(btBroadphaseProxy*) const override { return true; }
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
            const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
            ColliderProxy* c = world->ColliderOf(r.m_collisionObject, child);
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
