/*
 * Turns key presses into held flags and the flags into walking steps and jumps relative to the
 * camera. Update reads the keys each frame, and FixedUpdate later uses the flags they leave, so a
 * press is kept until a physics step can act on it. IsKinematic decides which of the two moves the
 * object, so the same offset is never applied by both. Collision callbacks keep the list of ground
 * colliders that the standing test consults. Two small components, one turning toward a target and
 * one refreshing the lighting, stand apart from this.
 */
#include "game/play/PlayerController.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/math/Quaternion.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSettings.h"

#include <algorithm>
#include <cmath>

namespace Game {

using namespace Engine;

BH_REGISTER_COMPONENT(PlayerController,
                      r.Field("MovementSpeed", &PlayerController::MovementSpeed)
                          .Field("JumpHeight", &PlayerController::JumpHeight)
                          .Field("ForwardKey", &PlayerController::ForwardKey)
                          .Field("LeftKey", &PlayerController::LeftKey)
                          .Field("BackKey", &PlayerController::BackKey)
                          .Field("RightKey", &PlayerController::RightKey)
                          .Field("JumpKey", &PlayerController::JumpKey)
                          .Field("IsKinematic", &PlayerController::IsKinematic))
BH_REGISTER_COMPONENT(testRotate, r.Field("targetTransform", &testRotate::targetTransform))
BH_REGISTER_COMPONENT(Test, (void)r)

void PlayerController::Start() {
    // Without a main camera at this moment the reference stays empty, and WalkingOffset then
    // returns zero: the object can still jump but does not walk.
    if (Camera* camera = Camera::main()) _cameraTransform = camera->transform();
    _playerRigidbody = gameObject()->GetComponent<Rigidbody>();
}

// The table binds each key to its flag by reference, so writing held changes the member itself.
// Key up is tested after key down, so a press and release seen in the same frame leave the flag
// false.
void PlayerController::ReadKeys() {
    const struct {
        KeyCode key;
        bool& held;
    } keys[] = {{ForwardKey, _isMovingForward}, {BackKey, _isMovingBack}, {LeftKey, _isMovingLeft},
                {RightKey, _isMovingRight},     {JumpKey, _isJumping}};
    for (const auto& k : keys) {
        if (Input::GetKeyDown(k.key)) k.held = true;
        if (Input::GetKeyUp(k.key)) k.held = false;
    }
}

void PlayerController::Update() {
    ReadKeys();
    Rigidbody* body = _playerRigidbody.Get();
    // Repeated each frame so that a change of IsKinematic during play reaches the body as well.
    if (body) body->SetIsKinematic(IsKinematic);
    if (IsKinematic) transform()->SetPosition(transform()->position() + WalkingOffset());
}

void PlayerController::FixedUpdate() {
    if (IsKinematic) return;
    Rigidbody* body = _playerRigidbody.Get();
    if (!body || !Stands(*body)) return;   // falling or rising: no control
    if (_isJumping) Jump();
    const Vector3 offset = WalkingOffset();
    // Both walking steps of this physics step end in one move, so forward and sideways add up.
    if (offset != Vector3(0.f)) body->MovePosition(body->position() + offset);
}

// The cheap speed test comes first; the ground list is searched only when the body moves
// vertically faster than _error.
bool PlayerController::Stands(const Rigidbody& body) const { return std::fabs(body.velocity().y) <= _error || OnGround(); }

bool PlayerController::OnGround() const {
    // A collider switched off leaves the world without an exit: it no longer holds anyone up.
    return std::any_of(m_Ground.begin(), m_Ground.end(), [](const Ref<Collider>& c) { return c && c->isActiveAndEnabled(); });
}

// One upright contact is enough, and returning at once stores the collider a single time per
// contact begun. A 45 degree slope has a normal with y of about 0.71 and counts as ground; a 50
// degree slope, at about 0.64, does not.
void PlayerController::OnCollisionEnter(const Collision& collision) {
    for (int i = 0; i < collision.contactCount; ++i)
        if (collision.GetContact(i).normal.y >= kGroundNormalY) {
            m_Ground.emplace_back(collision.collider);
            return;
        }
}

void PlayerController::OnCollisionExit(const Collision& collision) {
    // References that have gone dead are dropped along with the collider just left, so they do not
    // pile up in the list.
    std::erase_if(m_Ground, [&](const Ref<Collider>& c) { return !c || c.Get() == collision.collider; });
}

void PlayerController::OnDisable() { m_Ground.clear(); }   // its colliders leave without exits too

// Forward wins over back and right over left when both are held. The two axes add without
// rescaling: steps of 0.3 forward and 0.3 right make a diagonal of about 0.42.
Vector3 PlayerController::WalkingOffset() const {
    Transform* camera = _cameraTransform.Get();
    if (!camera) return Vector3(0.f);
    Vector3 offset(0.f);
    if (_isMovingForward) offset += WalkStep(camera->forward(), 1.f);
    else if (_isMovingBack) offset += WalkStep(camera->forward(), -1.f);
    if (_isMovingRight) offset += WalkStep(camera->right(), 1.f);
    else if (_isMovingLeft) offset += WalkStep(camera->right(), -1.f);
    return offset;
}

// With a physics step of 0.02 s and a speed of 15, a level camera gives 0.3 units. Pitched down by
// 60 degrees, its flattened forward has length 0.5, so the step is 0.15.
Vector3 PlayerController::WalkStep(Vector3 direction, float sign) const {
    direction.y = 0.f;   // flattened, not rescaled: a pitched camera walks slower
    return direction * Time::fixedDeltaTime() * static_cast<float>(MovementSpeed) * sign;
}

// Dereferences the body unchecked, so it may run only after FixedUpdate has found one.
void PlayerController::Jump() {
    _playerRigidbody->AddForce(Vector3(0.f, static_cast<float>(JumpHeight), 0.f));
    _isJumping = false;   // one press, one jump
}

void testRotate::Update() {
    Transform* target = targetTransform.Get();
    if (!target) return;
    const Vector3 toTarget = target->position() - transform()->position();
    // A zero vector has no direction for LookRotation to face.
    if (toTarget == Vector3(0.f)) return;
    // The factor is the share of the remaining turn made this frame: at 60 frames a second about a
    // sixth, so the turn slows as it nears the target.
    transform()->SetRotation(Quaternions::Slerp(transform()->rotation(), Quaternions::LookRotation(toTarget), Time::deltaTime() * 10.f));
}

void Test::Start() { RenderSettings::UpdateEnvironment(); }

}  // namespace Game
