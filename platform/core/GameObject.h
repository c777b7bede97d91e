// A scene object: a name, tag, layer, active flag, its transform and its components.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Transform.h"

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace Engine {

// Declares the scene object, which owns its components and reaches its children through its
// transform. Create makes an object in the active scene, AddComponent fills it, and the templates
// at the end search it, its subtree or its ancestors by dynamic_cast. The active state is held
// twice: the object's own flag, and a cached result that also counts its ancestors and scene.
// Searches read the cached one, so changes must go through the functions that recompute it.
class Scene;

class GameObject final : public Object {
public:
    // --- Creation --------------------------------------------------------------------------
    // A new root object in the active scene. Owned by the scene graph: release it with Destroy.
    static GameObject* Create(std::string name = "GameObject");
    // Starts as a plain object whose transform is then replaced, so a pointer to the first
    // transform must not be kept.
    template <class TTransform>
    static GameObject* CreateWith(std::string name);   // with a Transform subclass (RectTransform)
    // Frees the children and components but sends no OnDisable or OnDestroy; DestroyNow sends
    // those first.
    ~GameObject() override;

    // --- State -----------------------------------------------------------------------------
    Transform* transform() const { return m_Transform; }
    Scene* scene() const { return m_Scene; }
    bool activeSelf() const { return m_ActiveSelf; }
    // Can be false while activeSelf is true, when an ancestor is off or the object is in a store
    // scene.
    bool activeInHierarchy() const { return m_ActiveInHierarchy; }
    void SetActive(bool active);
    const std::string& tag() const { return m_Tag; }
    void SetTag(std::string tag) { m_Tag = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return m_Tag == tag; }
    int layer() const { return m_Layer; }
    // Changes this object alone; children keep their own layer.
    void SetLayer(int layer) { m_Layer = layer; }

    // --- Components ------------------------------------------------------------------------
    template <class T, class... Args> T* AddComponent(Args&&... args);
    Component* AddComponent(std::unique_ptr<Component> component);   // for factories (templates)
    // Returns the first match in slot order, or nullptr. T may be a base class, and the transform
    // is searched too.
    template <class T> T* GetComponent() const;
    // Appends to out without clearing it, so one list can gather the results of several calls.
    template <class T> void GetComponents(std::vector<T*>& out) const;
    template <class T> std::vector<T*> GetComponents() const { std::vector<T*> v; GetComponents(v); return v; }
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> v; GetComponentsInChildren(v, includeInactive); return v;
    }
    template <class T> T* GetComponentInParent(bool includeInactive = false) const;
    const std::vector<std::unique_ptr<Component>>& components() const { return m_Components; }
    // Lets a caller that caches a component lookup see when to repeat it. Replacing the transform
    // counts as a change as well.
    uint32_t componentsVersion() const { return m_ComponentsVersion; }   // moves on when one comes or goes

    // --- Finding ---------------------------------------------------------------------------
    static GameObject* Find(std::string_view nameOrPath);     // active objects; "a/b" walks from a root
    static GameObject* FindWithTag(std::string_view tag);     // first active object with the tag
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

private:
    friend class Component;
    friend class Transform;
    friend class Scene;
    friend class SceneManager;
    friend class Instantiator;
    // Private because DestroyNow ends in delete this, so an object must come from new, as in
    // Create.
    explicit GameObject(std::string name);
    void DestroyNow() override;
    void UpdateActiveInHierarchy();                 // recomputes the subtree, running callbacks
    void CallDisableInSubtree();
    void CallDestroyInSubtree();
    void SetScene(Scene* scene);
    Component* Attach(std::unique_ptr<Component> component);
    void ReplaceTransform(std::unique_ptr<Transform> transform);
    void RemoveComponent(Component* component);     // deletes it

    // Owns the components. Slot 0 must stay the transform, since ReplaceTransform overwrites it
    // and Instantiator starts copying at slot 1.
    std::vector<std::unique_ptr<Component>> m_Components;   // [0] is the transform
    uint32_t m_ComponentsVersion = 0;
    // Points into slot 0 without owning it; the two must change together.
    Transform* m_Transform = nullptr;
    Scene* m_Scene = nullptr;
    std::string m_Tag = "Untagged";
    int m_Layer = 0;
    bool m_ActiveSelf = true;
    // Cached by UpdateActiveInHierarchy; writing it elsewhere would skip the callbacks that go
    // with a change.
    bool m_ActiveInHierarchy = true;
    // Set once destruction begins and not cleared, which stops a second DestroyNow from deleting
    // the object twice.
    bool m_Destroying = false;
};

// ---------------------------------------------------------------------------------------------
// Template definitions

template <class TTransform>
GameObject* GameObject::CreateWith(std::string name) {
    GameObject* go = Create(std::move(name));
    go->ReplaceTransform(std::make_unique<TTransform>());
    return go;
}

template <class T, class... Args>
T* GameObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    if constexpr (std::is_base_of_v<Transform, T>) {
        // If the transform already is a T, it is returned as it stands and the arguments are
        // ignored.
        if (auto* existing = dynamic_cast<T*>(m_Transform)) return existing;
        auto t = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = t.get();
        ReplaceTransform(std::move(t));
        return raw;
    } else {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        // T is known here but not in Attach, which sees a plain Component. It must come first,
        // because attaching can already wake the component.
        detail::SetFrameCalls(component.get(), detail::FrameCallsOf<T>());
        return static_cast<T*>(Attach(std::move(component)));
    }
}

template <class T>
T* GameObject::GetComponent() const {
    for (const auto& c : m_Components)
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

template <class T>
void GameObject::GetComponents(std::vector<T*>& out) const {
    for (const auto& c : m_Components)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    // Inactive in the hierarchy means that every descendant is inactive too, so the whole branch
    // can be skipped.
    if (!includeInactive && !m_ActiveInHierarchy) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (Transform* child : m_Transform->children())
        if (T* t = child->gameObject()->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
void GameObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !m_ActiveInHierarchy) return;
    GetComponents(out);
    // Depth first: an object's own components come before those of its children, in sibling order.
    for (Transform* child : m_Transform->children()) child->gameObject()->GetComponentsInChildren(out, includeInactive);
}

template <class T>
T* GameObject::GetComponentInParent(bool includeInactive) const {
    for (const Transform* t = m_Transform; t; t = t->parent()) {
        GameObject* go = t->gameObject();
        // Skips this object but keeps climbing, since an ancestor of an inactive object may be
        // active.
        if (!includeInactive && !go->activeInHierarchy()) continue;
        if (T* c = go->GetComponent<T>()) return c;
    }
    return nullptr;
}

// Defined here because the bodies need the complete GameObject. Attach sets m_GameObject, so these
// cannot be used in a component's constructor.
template <class T> T* Component::GetComponent() const { return m_GameObject->GetComponent<T>(); }
template <class T> void Component::GetComponents(std::vector<T*>& out) const { m_GameObject->GetComponents(out); }
template <class T> T* Component::GetComponentInChildren(bool inc) const { return m_GameObject->GetComponentInChildren<T>(inc); }
template <class T> T* Component::GetComponentInParent(bool inc) const { return m_GameObject->GetComponentInParent<T>(inc); }

}  // namespace Engine
