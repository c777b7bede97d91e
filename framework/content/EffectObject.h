// One pooled effect: wraps the scene object of an effect; its name is the effect's name, which is
// how EffectSystem::Stop finds the pool it came from.
#pragma once

#include "platform/core/GameObject.h"

#include <string>

namespace Framework {

class EffectObject {
public:
    explicit EffectObject(Engine::GameObject* gameObject) : m_GameObject(gameObject) {}

    Engine::GameObject* gameObject() const { return m_GameObject.Get(); }   // null once destroyed
    std::string name() const;
    void SetName(std::string name);
    Engine::Transform* transform() const;

    void Play();   // activates the scene object
    void Stop();   // deactivates it

private:
    Engine::Ref<Engine::GameObject> m_GameObject;
};

}  // namespace Framework
