// Component: a part of a game object. Behaviour (Behaviour.h) adds the per-frame calls.
#pragma once

#include "platform/core/Object.h"

#include <vector>

namespace Engine {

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
    friend class GameObject;
    friend class Instantiator;
    friend class Transform;
    void RefreshActive();                // runs Awake / OnEnable / OnDisable as state requires
    GameObject* m_GameObject = nullptr;
    bool m_Enabled = true;
    bool m_Awoken = false;
    bool m_EnableCalled = false;
    bool m_Destroyed = false;            // OnDestroy ran
};

}  // namespace Engine
