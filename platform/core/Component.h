// Component: a part of a game object. Behaviour (Behaviour.h) adds the per-frame calls.
#pragma once

#include "platform/core/Object.h"

#include <cstdint>
#include <type_traits>
#include <vector>

namespace Engine {

class Behaviour;
class GameObject;
class Transform;

class Component : public Object {
public:
    ~Component() override;

    // --- Owner -----------------------------------------------------------------------------
    GameObject* gameObject() const { return m_GameObject; }
    Transform* transform() const;
    const std::string& tag() const;
    bool CompareTag(std::string_view tag) const;

    // --- Enabled state ---------------------------------------------------------------------
    bool enabled() const { return m_Enabled; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const { return m_EnableCalled; }   // awake, enabled, object active

    // --- Kind ------------------------------------------------------------------------------
    // A Behaviour (receives frame calls and messages), known without a dynamic_cast: what walks
    // every component of an object each step (physics messages) asks this.
    bool isBehaviour() const { return m_IsBehaviour; }
    Behaviour* AsBehaviour();                // nullptr unless isBehaviour()

    // --- Siblings (defined in GameObject.h) -------------------------------------------------
    template <class T> T* GetComponent() const;
    template <class T> void GetComponents(std::vector<T*>& out) const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> T* GetComponentInParent(bool includeInactive = false) const;

protected:
    Component() = default;

    // --- Lifecycle (overridden by components and behaviours) -------------------------------
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnAttached() {}         // engine-internal: after the owner is set, before Awake
    virtual void OnParentChanged() {}    // the object's transform got a new parent
    void DestroyNow() override;

private:
    friend class Behaviour;
    friend class GameObject;
    friend class Instantiator;
    friend class Transform;
    void RefreshActive();                // runs Awake / OnEnable / OnDisable as state requires
    GameObject* m_GameObject = nullptr;
    bool m_Enabled = true;
    bool m_Awoken = false;
    bool m_EnableCalled = false;
    bool m_Destroyed = false;            // OnDestroy ran
    bool m_IsBehaviour = false;          // set by Behaviour's constructor
};

namespace detail {
// Which per-frame methods a behaviour class overrides, read from its static type, so the frame loop
// can pass by the ones that override none without touching them. A method that cannot be seen
// from here (an override that is private or protected, or overloaded) counts as overridden.
enum FrameCall : uint8_t { FixedUpdateCall = 1, UpdateCall = 2, LateUpdateCall = 4, OnGUICall = 8, AllFrameCalls = 15 };

template <class T>
constexpr uint8_t FrameCallsOf() {
    using Inherited = void (Behaviour::*)();
    uint8_t calls = 0;
    if constexpr (!requires { requires std::is_same_v<decltype(&T::FixedUpdate), Inherited>; }) calls |= FixedUpdateCall;
    if constexpr (!requires { requires std::is_same_v<decltype(&T::Update), Inherited>; }) calls |= UpdateCall;
    if constexpr (!requires { requires std::is_same_v<decltype(&T::LateUpdate), Inherited>; }) calls |= LateUpdateCall;
    if constexpr (!requires { requires std::is_same_v<decltype(&T::OnGUI), Inherited>; }) calls |= OnGUICall;
    return calls;
}

// Records FrameCallsOf for a component about to be attached; nothing for one that is not a behaviour.
void SetFrameCalls(Component* component, uint8_t calls);
}  // namespace detail

}  // namespace Engine
