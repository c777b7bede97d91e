// Relays the contact events of its object to optional callbacks. The engine has no 2D physics, so
// the 2D callbacks are kept for templates that set them and never fire. No game code sets any.
#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Delegate.h"

namespace Game {

class Collide : public Engine::Behaviour {
public:
    Engine::Delegate<void(const Engine::Collision&)> EnterCollision2DCallback;
    Engine::Delegate<void(const Engine::Collision&)> EnterCollisionCallback;
    Engine::Delegate<void(Engine::Collider*)> StayCallback2D;
    Engine::Delegate<void(Engine::Collider*)> EnterCallback2D;
    Engine::Delegate<void(Engine::Collider*)> ExitCallback2D;
    Engine::Delegate<void(Engine::Collider*)> StayCallback;
    Engine::Delegate<void(Engine::Collider*)> EnterCallback;
    Engine::Delegate<void(Engine::Collider*)> ExitCallback;

protected:
    void OnCollisionEnter(const Engine::Collision& collision) override {
        if (EnterCollisionCallback) EnterCollisionCallback(collision);
    }
    void OnTriggerStay(Engine::Collider* other) override {
        if (StayCallback) StayCallback(other);
    }
    void OnTriggerEnter(Engine::Collider* other) override {
        if (EnterCallback) EnterCallback(other);
    }
    void OnTriggerExit(Engine::Collider* other) override {
        if (ExitCallback) ExitCallback(other);
    }
};

}  // namespace Game
