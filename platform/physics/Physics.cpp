/*
 * Forwards the static physics calls to the single world behind PhysicsWorld::Get(), which is built
 * on first use and keeps the state. It also gives contacts a checked accessor and describes the
 * module that registers the component types, the step hook and the reset. Simulate and the frame
 * hook run the same Step, so a manual call advances the world on top of the loop's own steps.
 */
#include "platform/physics/Physics.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/physics/Collision.h"
#include "platform/physics/detail/PhysicsWorld.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/Module.h"
#include "platform/core/Time.h"

#include <stdexcept>
#include <string>

namespace Engine {

using detail::PhysicsWorld;

Vector3 Physics::gravity() { return PhysicsWorld::Get().gravity(); }
void Physics::SetGravity(const Vector3& gravity) { PhysicsWorld::Get().SetGravity(gravity); }

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance, int layerMask,
                      QueryTriggers triggers) {
    return PhysicsWorld::Get().Raycast(origin, direction, &hit, maxDistance, layerMask, triggers);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask, QueryTriggers triggers) {
    return PhysicsWorld::Get().Raycast(origin, direction, nullptr, maxDistance, layerMask, triggers);
}

void Physics::Simulate(float step) { PhysicsWorld::Get().Step(step); }
void Physics::SyncTransforms() { PhysicsWorld::Get().Sync(); }

const ContactPoint& Collision::GetContact(int index) const {
    // Bounded by contactCount, not the array's four slots: with 2 contacts, index 2 throws. On
    // exit the count is 0, so every index throws.
    if (index < 0 || index >= contactCount)
        throw std::out_of_range("Collision::GetContact: index " + std::to_string(index) + " of " + std::to_string(contactCount));
    return contacts[static_cast<size_t>(index)];
}

const Module& PhysicsModule() {
    static const Module m{"physics", {"core"}, "Rigidbody, colliders; physics step in each fixed step (bodies, contacts, callbacks); a world reset empties it",
                          [](ModuleSetup& setup) {
                              BH_INSTALL_COMPONENT(Collider);
                              BH_INSTALL_COMPONENT(BoxCollider);
                              BH_INSTALL_COMPONENT(SphereCollider);
                              BH_INSTALL_COMPONENT(CapsuleCollider);
                              BH_INSTALL_COMPONENT(Rigidbody);
                              setup.AddHook(FrameStage::PhysicsStep, [] { PhysicsWorld::Get().Step(Time::fixedDeltaTime()); });
                              // Reset also puts gravity back to (0, -9.81, 0), so a custom value
                              // must be set again afterwards.
                              setup.OnReset([] { PhysicsWorld::Get().Reset(); });
                          }};
    return m;
}

}  // namespace Engine
