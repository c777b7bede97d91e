// Internal to the physics module: the Bullet world behind Rigidbody, the colliders and Physics.
// Each component owns its proxy, Bullet objects included, from its first enable until it is
// destroyed, so that a pooled object switched off and on re-enters the world without allocating.
// While it is active and enabled the proxy is in the world's dense lists; the world brings Bullet in
// line with the transforms at the start of every step.
#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/DenseList.h"
#include "platform/core/Object.h"
#include "platform/math/Quaternion.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"

#include <btBulletDynamicsCommon.h>

#include <array>
#include <memory>
#include <vector>

namespace Engine::detail {

struct BodyProxy;

// What a Bullet collision object stands for (its user index).
enum ProxyKind : int { kStaticCollider = 1, kTrigger = 2, kBody = 3 };

struct ColliderProxy {
    enum class Placement { None, Standalone, Child };   // not in Bullet / own object / in a body's compound
    Collider* collider = nullptr;
    ObjectId id;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object;          // standalone: a static solid or a trigger
    BodyProxy* body = nullptr;                          // the body it belongs to (a trigger rides along)
    Placement placement = Placement::None;
    bool trigger = false;                               // as placed
    bool shapeDirty = true;                             // size, centre or trigger flag changed
    Vector3 builtScale{-1.f};                           // |lossy scale| the shape was built for
    float volume = 0.f;                                 // of the built shape, for the body's centre of mass
    btTransform inObject;                               // pose relative to the body's object (Child)
    uint64_t seenVersion = 0;                           // transform version last brought in
    uint64_t seenOwners = 0;                            // owners epoch last looked at
    uint64_t seenHierarchy = 0;                         // Transform::hierarchyVersion last looked at
    int dense = -1;                                     // slot in the world's collider list
};

// Keeps kinematic targets for Bullet, which reads them at the start of each step.
class BodyMotion final : public btMotionState {
public:
    btTransform pose = btTransform::getIdentity();
    void getWorldTransform(btTransform& t) const override { t = pose; }
    void setWorldTransform(const btTransform&) override {}   // the world reads poses back itself
};

struct BodyProxy {
    Rigidbody* rigidbody = nullptr;
    ObjectId id;
    std::unique_ptr<btCompoundShape> compound;
    BodyMotion motion;
    std::unique_ptr<btRigidBody> body;
    std::vector<ColliderProxy*> attached;               // solids in the compound and riding triggers
    btVector3 centerOfMass{0, 0, 0};                    // in the object's frame; Bullet's body sits there
    uint64_t writtenVersion = 0;                        // transform version right after the world wrote it
    btTransform writtenPose;                            // the object's pose the world wrote last (if poseWritten)
    bool poseWritten = false;                           // the transform holds writtenPose, as the world wrote it
    bool massDirty = true;
    bool inBullet = false;                              // in Bullet's world (not a bare kinematic one)
    bool hasMovePosition = false;
    bool hasMoveRotation = false;
    Vector3 movePosition{0.f};
    Vector3 velocityBefore{0.f};                        // at the start of the step
    Quaternion moveRotation{1.f, 0.f, 0.f, 0.f};
    int dense = -1;
};

class PhysicsWorld {
public:
    static PhysicsWorld& Get();   // installs the step hook and the reset handler on first use

    // --- Membership (components call these from OnEnable / OnDisable) ----------------------------
    void AddCollider(Collider* collider);
    void RemoveCollider(Collider* collider);            // silently: no exit callbacks
    void ColliderChanged(Collider* collider);           // shape, centre or trigger flag
    void AddBody(Rigidbody* rigidbody);
    void RemoveBody(Rigidbody* rigidbody);
    void BodySettingsChanged(Rigidbody* rigidbody);     // kinematic flag, gravity flag, mass

    // --- Poses ---------------------------------------------------------------------------------
    btTransform ObjectPose(const BodyProxy& b) const;   // the body's object as the world has it
    void Sync();                                        // transforms in

    // --- Step and queries ------------------------------------------------------------------------
    void Step(float dt);
    bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit* hit, float maxDistance, int layerMask,
                 QueryTriggers triggers);
    Vector3 gravity() const { return m_Gravity; }
    void SetGravity(const Vector3& gravity);
    void Reset();

    static BodyProxy* FindOwner(const Collider* collider);   // nearest body in the world at or above

private:
    PhysicsWorld();
    static constexpr uint32_t kNoContact = ~0u;
    struct Pair {
        uint64_t a = 0, b = 0;                          // collider keys, a < b
        bool trigger = false;
        uint32_t contact = kNoContact;                  // this step's geometry in m_Contacts (collisions)
    };
    struct Contact {                                    // seen from pair.a
        int count = 0;
        std::array<ContactPoint, 4> points{};           // geometry only
        Vector3 velocityA{0.f}, velocityB{0.f};         // as they met, before the solver
        Vector3 impulse{0.f};                           // on a
    };
    enum class EventKind { TriggerEnter, TriggerStay, TriggerExit, CollisionEnter, CollisionExit };
    struct Event {
        EventKind kind = EventKind::TriggerEnter;
        Pair pair;
    };

    void SyncBody(BodyProxy& b);
    void SyncCollider(ColliderProxy& c);
    void Place(ColliderProxy& c);
    void Unplace(ColliderProxy& c);
    void UpdateMass(BodyProxy& b);
    void UpdateMembership(BodyProxy& b);
    void ApplyBodyFlags(BodyProxy& b);
    void PreStep(float dt);
    void WriteBack();
    void GatherContacts();
    void Deliver();
    void Send(const Event& e, bool toA);
    void ForgetPairsOf(uint64_t key);
    ColliderProxy* ColliderOf(const btCollisionObject* object, int childIndex) const;

    std::unique_ptr<btDefaultCollisionConfiguration> m_Config;
    std::unique_ptr<btCollisionDispatcher> m_Dispatcher;
    std::unique_ptr<btBroadphaseInterface> m_Broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> m_Solver;
    std::unique_ptr<btDiscreteDynamicsWorld> m_World;
    std::unique_ptr<btOverlapFilterCallback> m_Filter;

    DenseList<ColliderProxy> m_Colliders;               // in the world; ColliderProxy::dense is the slot
    DenseList<BodyProxy> m_Bodies;                      // in the world; BodyProxy::dense is the slot
    uint64_t m_OwnersEpoch = 1;                         // advances when bodies come or go
    Vector3 m_Gravity{0.f, -9.81f, 0.f};

    std::vector<Pair> m_Touching;                       // pairs touching after the last step, sorted
    std::vector<Pair> m_Now;                            // scratch: this step's pairs
    std::vector<Contact> m_Contacts;                    // scratch: this step's collision geometry
    std::vector<Event> m_Events;                        // scratch: this step's callbacks
    std::vector<Ref<Behaviour>> m_Receivers;            // scratch: behaviours of one side
    bool m_Stepping = false;
};

}  // namespace Engine::detail
