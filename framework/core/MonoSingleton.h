// Base of the managers that are components of a scene object (Core, TimerSystem, GameManager...):
// one instance per class, found in the loaded scenes or made on first access, and hung under the
// Core object so it survives scene changes with it.
//
//   class GameManager : public Framework::MonoSingleton<GameManager> { ... };
//   GameManager::instance()->OnBegin();
#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/SceneManager.h"
#include "platform/core/TypeName.h"

#include <string>
#include <type_traits>
#include <typeinfo>

namespace Framework {

class Core;

namespace detail {
void AttachToCore(Engine::Transform* transform);         // parent under Core's object, local values kept
}  // namespace detail

template <class T>
class MonoSingleton : public Engine::Behaviour {
public:
    // --- Access (main thread) --------------------------------------------------------------
    // The cached instance; when there is none (never asked, or its object was destroyed), the
    // first active T in the loaded scenes, or else a new object with a T on it. Never null.
    static T* instance();
    // True while a cached instance is alive. Neither finds nor creates one.
    static bool hasInstance() { return static_cast<bool>(s_Instance); }

protected:
    MonoSingleton() = default;

    // The creation step: names the object after T and hangs it under the Core object (Core itself
    // stays a root). Overrides run this first. It does not look for other instances: a second T
    // elsewhere is left alone and `instance` keeps returning the cached one.
    void Awake() override;

private:
    inline static Engine::Ref<T> s_Instance;   // empty until first access, and once its object is gone
};

// ---------------------------------------------------------------------------------------------
// Template definitions

template <class T>
T* MonoSingleton<T>::instance() {
    if (T* cached = s_Instance.Get()) return cached;
    T* found = Engine::FindObjectOfType<T>();
    if (!found) found = Engine::GameObject::Create()->AddComponent<T>();   // its Awake runs here
    s_Instance = found;
    return found;
}

template <class T>
void MonoSingleton<T>::Awake() {
    static const std::string name = Engine::ShortTypeName(typeid(T));
    gameObject()->SetName(name);
    if constexpr (!std::is_same_v<T, Core>) detail::AttachToCore(transform());
}

}  // namespace Framework
