// The step: drag, Bullet's step, poses written back, and the touching pairs read from the manifolds.
#include "platform/physics/detail/PhysicsWorld.h"
#include "platform/physics/detail/BulletConvert.h"

#include <algorithm>

namespace Engine::detail {

namespace {

// Solid contacts within this distance count as touching (Bullet keeps resting contacts a hair
// apart); trigger overlaps must really overlap.
constexpr btScalar kSolidTouch = 0.01f;

}  // namespace

// Advances the world by one step and works out which colliders touch. Velocities are damped and
// capped, Bullet moves the bodies, the poses go to the transforms, and the manifolds are folded
// into one sorted list of collider pairs. Comparing it with the last step's list yields the
// events, which go out last, when the transforms already show the new poses.
void PhysicsWorld::PreStep(float dt) {
    for (BodyProxy* b : m_Bodies.items()) {
        const Rigidbody* rb = b->rigidbody;
        btRigidBody* body = b->body.get();
        // Saved before drag and the solver change it, and ahead of the skip below, because
        // contacts report the velocity of kinematic and sleeping bodies too.
        b->velocityBefore = Gl(body->getLinearVelocity());
        if (rb->isKinematic() || !body->isActive()) continue;
        // Dividing cannot reverse the motion: drag 100 over 0.02 s leaves a third of the velocity,
        // where multiplying by 1 - drag * dt would turn it round.
        if (rb->drag() > 0.f) body->setLinearVelocity(body->getLinearVelocity() / (1.f + rb->drag() * dt));
        btVector3 w = body->getAngularVelocity();
        if (rb->angularDrag() > 0.f) w /= 1.f + rb->angularDrag() * dt;
        const float speed = w.length();
        if (speed > rb->maxAngularVelocity()) w *= rb->maxAngularVelocity() / speed;
        body->setAngularVelocity(w);
    }
}

void PhysicsWorld::WriteBack() {
    for (BodyProxy* b : m_Bodies.items()) {
        Rigidbody* rb = b->rigidbody;
        Transform* t = rb->transform();
        if (rb->isKinematic()) {
            // A kinematic body's transform is written only after a requested move, and clearing
            // the flags makes that request count once.
            if (!b->hasMovePosition && !b->hasMoveRotation) continue;
            const btTransform pose = ObjectPose(*b);
            t->SetPositionAndRotation(Gl(pose.getOrigin()), Gl(pose.getRotation()));
            b->hasMovePosition = b->hasMoveRotation = false;
            continue;
        }
        if (!b->body->isActive()) continue;
        const btTransform pose = ObjectPose(*b);
        // A body that did not move since the world wrote it has nothing new to write.
        if (b->poseWritten && pose == b->writtenPose && t->version() == b->writtenVersion) continue;
        t->SetPositionAndRotation(Gl(pose.getOrigin()), Gl(pose.getRotation()));
        // Read after the write, so it marks the state this write left; a later change to the
        // transform makes the versions differ and lifts the skip above.
        b->writtenVersion = t->version();
        b->writtenPose = pose;
        b->poseWritten = true;
    }
}

// The pair, contact and event lists are in use until delivery ends, so a call from inside a
// callback returns at once. With a dt of zero or less the touching pairs stay as they were and no
// event is sent.
void PhysicsWorld::Step(float dt) {
    if (m_Stepping || dt <= 0.f) return;   // a callback asked for a nested step
    m_Stepping = true;
    Sync();
    PreStep(dt);
    // Zero substeps makes Bullet take dt as a single step instead of splitting it into fixed ones.
    m_World->stepSimulation(dt, 0, dt);
    WriteBack();
    GatherContacts();
    Deliver();
    m_Stepping = false;
}

// Finds the collider behind a Bullet object. A standalone object carries its proxy as user
// pointer, but a body's user pointer is the body itself, so its colliders are found through their
// shapes. Null means the child could not be told, and callers must skip the hit.
ColliderProxy* PhysicsWorld::ColliderOf(const btCollisionObject* object, int childIndex) const {
    if (object->getUserIndex() != kBody) return static_cast<ColliderProxy*>(object->getUserPointer());
    if (!object->getCollisionShape()->isCompound()) return static_cast<ColliderProxy*>(object->getCollisionShape()->getUserPointer());
    const auto* compound = static_cast<const btCompoundShape*>(object->getCollisionShape());
    const int n = compound->getNumChildShapes();
    // A missing index is harmless with one child, where -1 becomes 0; with two it stays
    // unresolved.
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
            // A trigger on a kinematic body counts against a static collider, while the same two
            // as solids do not.
            if (trigger ? !(ca->body || cb->body) : !(IsDynamic(ca->body) || IsDynamic(cb->body))) continue;

            // Keys 9 and 4 are stored as a = 4 and b = 9, so a pair compares equal between steps
            // whichever way round Bullet reports it. Velocities and normals are swapped to match.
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
            // Summed before the check for room, so the total includes points that no longer fit in
            // the array.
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
    // Should a pair come from two manifolds, one entry stays and gives one event. Its contact
    // index remains valid, as m_Contacts is neither sorted nor shortened.
    m_Now.erase(std::unique(m_Now.begin(), m_Now.end(), [](const Pair& x, const Pair& y) { return x.a == y.a && x.b == y.b; }),
                m_Now.end());

    // Enter, stay and exit, from this step's pairs against the last step's.
    m_Events.clear();
    size_t i = 0, j = 0;
    // Both lists share one order, so a single walk matches them. With pairs 1 and 3 now and 1 and
    // 2 before, 1 is in both, 2 exits and 3 enters.
    while (i < m_Now.size() || j < m_Touching.size()) {
        if (j == m_Touching.size() || (i < m_Now.size() && less(m_Now[i], m_Touching[j]))) {
            const Pair& p = m_Now[i++];
            m_Events.push_back({p.trigger ? EventKind::TriggerEnter : EventKind::CollisionEnter, p});
        } else if (i == m_Now.size() || less(m_Touching[j], m_Now[i])) {
            Pair p = m_Touching[j++];
            // The old index pointed into an earlier step's contacts, which are gone.
            p.contact = kNoContact;
            m_Events.push_back({p.trigger ? EventKind::TriggerExit : EventKind::CollisionExit, p});
        } else {
            const Pair& p = m_Now[i++];
            ++j;
            if (p.trigger) m_Events.push_back({EventKind::TriggerStay, p});
        }
    }
    // Done before delivery, so that a collider removed by a callback is struck from the list the
    // next step compares with.
    m_Touching.swap(m_Now);
}

}  // namespace Engine::detail
