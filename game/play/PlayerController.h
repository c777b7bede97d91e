// A keyboard-driven free-roam controller: walks its object relative to where the main camera
// looks (the camera's forward and right, flattened, not rescaled) and jumps. It moves the physics
// body in the physics step, or, in kinematic mode, the transform in the frame step. No game code
// refers to it; a scene or template attaches it, e.g. to the object the orbit camera follows.
//
// In physics mode it walks and jumps only while the body stands: while its vertical speed is at
// most _error, or while it rests on ground (a collider it touches from above), since resting
// contact under a moved body makes the vertical speed jitter past _error on some steps.
#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"
#include "platform/input/KeyCode.h"
#include "platform/math/Vector.h"

#include <vector>

namespace Engine {
class Collider;
struct Collision;
class Rigidbody;
class Transform;
}  // namespace Engine

namespace Game {

class PlayerController : public Engine::Behaviour {
public:
    // --- Scene values --------------------------------------------------------------------------
    int MovementSpeed = 15;                                  // walking speed factor
    int JumpHeight = 350;                                    // upward force of a jump
    Engine::KeyCode ForwardKey = Engine::KeyCode::W;
    Engine::KeyCode LeftKey = Engine::KeyCode::A;
    Engine::KeyCode BackKey = Engine::KeyCode::S;
    Engine::KeyCode RightKey = Engine::KeyCode::D;
    Engine::KeyCode JumpKey = Engine::KeyCode::Space;
    bool IsKinematic = false;                                // move the transform, not the body

    // --- Keys held (set on key down, cleared on key up) ------------------------------------------
    bool _isMovingForward = false;
    bool _isMovingBack = false;
    bool _isMovingLeft = false;
    bool _isMovingRight = false;
    bool _isJumping = false;
    float _error = 0.01f;                                    // largest vertical speed that counts as standing

    // --- Taken on the first frame -----------------------------------------------------------------
    Engine::Ref<Engine::Transform> _cameraTransform;
    Engine::Ref<Engine::Rigidbody> _playerRigidbody;

protected:
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const Engine::Collision& collision) override;
    void OnCollisionExit(const Engine::Collision& collision) override;
    void OnDisable() override;

private:
    // A contact whose normal is at least this upright is ground: slopes up to about 45 degrees.
    static constexpr float kGroundNormalY = 0.7f;

    bool Stands(const Engine::Rigidbody& body) const;
    bool OnGround() const;
    void ReadKeys();
    Engine::Vector3 WalkingOffset() const;                   // the walking steps of one physics step
    Engine::Vector3 WalkStep(Engine::Vector3 direction, float sign) const;
    void Jump();

    std::vector<Engine::Ref<Engine::Collider>> m_Ground;     // touched from above, not left yet
};

// Turns its object toward targetTransform, a tenth of a second's worth of slerp per frame.
class testRotate : public Engine::Behaviour {
public:
    Engine::Ref<Engine::Transform> targetTransform;

protected:
    void Update() override;
};

// On its first frame, asks the renderer to recompute the scene's environment lighting once.
class Test : public Engine::Behaviour {
protected:
    void Start() override;
};

}  // namespace Game
