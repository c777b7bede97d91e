// The world: Bullet set up, and what is in it: colliders and bodies joining and leaving.
#include "platform/physics/detail/PhysicsWorld.h"
#include "platform/physics/detail/BulletConvert.h"
#include "platform/physics/detail/BulletHeap.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

#include <algorithm>

namespace Engine::detail {

namespace {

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

// Before main, so that every block Bullet ever hands back came from its heap.
[[maybe_unused]] const bool g_BulletHeapInstalled = (InstallBulletHeap(), true);

// Bullet's pools of contact manifolds and collision algorithms, sized for the scenes the engine
// runs (a level holds a few hundred touching pairs at most) rather than Bullet's 4096 each: a pool
// is written through when it is made, so its size is paid in page faults at every start. Past a
// pool's end Bullet takes blocks from its heap (BulletHeap.cpp), which reuses them.
btDefaultCollisionConstructionInfo PoolSizes() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 1024;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 1024;
    return info;
}

}  // namespace

// --- World ---------------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld()
    : m_Config(std::make_unique<btDefaultCollisionConfiguration>(PoolSizes())),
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
    for (BodyProxy* b : m_Bodies.items()) ApplyBodyFlags(*b);
}

void PhysicsWorld::Reset() {
    while (m_Colliders.size() > 0) RemoveCollider(m_Colliders.items().back()->collider);
    while (m_Bodies.size() > 0) RemoveBody(m_Bodies.items().back()->rigidbody);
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
    m_Colliders.Add(c, c->dense);
    collider->m_Proxy = c;
}

void PhysicsWorld::RemoveCollider(Collider* collider) {
    ColliderProxy* c = collider->m_Proxy;
    if (!c) return;
    Unplace(*c);
    ForgetPairsOf(Key(c->id));
    m_Colliders.Remove(c->dense);
    c->body = nullptr;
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
    m_Bodies.Add(b, b->dense);
    rigidbody->m_Proxy = b;
    ApplyBodyFlags(*b);
    UpdateMembership(*b);
    b->body->setLinearVelocity(Bt(rigidbody->m_Velocity));
    b->body->setAngularVelocity(Bt(rigidbody->m_AngularVelocity));
    b->writtenVersion = rigidbody->transform()->version();
    b->poseWritten = false;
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
    m_Bodies.Remove(b->dense);
    rigidbody->m_Proxy = nullptr;
    ++m_OwnersEpoch;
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

}  // namespace Engine::detail
