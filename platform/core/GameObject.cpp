/*
 * Keeps an object's components, its place in the tree and the active state that follows from both,
 * and finds objects by name, path or tag. The transform holds the first slot of the component
 * list, and parent and child are linked through it. A change of active state goes to the object's
 * components first, then down the tree. Destruction makes two passes of callbacks over the whole
 * subtree before any memory goes. Callbacks may change the lists being walked, so the walks go by
 * index and the flags for OnDisable and OnDestroy are updated before each call.
 */
#include "platform/core/GameObject.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Guarded.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"

namespace Engine {

GameObject::GameObject(std::string name) : Object(std::move(name)) {
    auto t = std::make_unique<Transform>();
    m_Transform = t.get();
    m_Transform->m_GameObject = this;
    m_Components.push_back(std::move(t));
}

GameObject* GameObject::Create(std::string name) {
    auto* go = new GameObject(std::move(name));
    Scene* scene = SceneManager::GetActiveScene();
    go->m_Scene = scene;
    scene->AddRoot(go);
    // Written directly rather than through UpdateActiveInHierarchy: the transform is the only
    // component yet. In a store scene the object starts inactive in the hierarchy, whatever its
    // own flag says.
    go->m_ActiveInHierarchy = !scene->m_IsStore;
    return go;
}

GameObject::~GameObject() {
    // Children go with their parent; they were told OnDisable/OnDestroy by DestroyNow already.
    std::vector<Transform*> children = std::move(m_Transform->m_Children);
    for (Transform* child : children) {
        child->m_Parent = nullptr;
        delete child->gameObject();
    }
    while (m_Components.size() > 1) m_Components.pop_back();   // the transform goes last
    m_Components.clear();
}

void GameObject::SetActive(bool active) {
    if (m_ActiveSelf == active) return;
    m_ActiveSelf = active;
    UpdateActiveInHierarchy();
}

// Active means the object's own flag and its parent's hierarchy state; a root has its scene's
// store flag in the parent's place. With an inactive parent, switching the own flag on gives true
// && false, equal to the stored false, so the walk ends here. Stopping is right because the
// children depend only on this unchanged result.
void GameObject::UpdateActiveInHierarchy() {
    const Transform* parent = m_Transform->parent();
    const bool now = m_ActiveSelf && (parent ? parent->gameObject()->m_ActiveInHierarchy : !(m_Scene && m_Scene->m_IsStore));
    if (now == m_ActiveInHierarchy) return;
    m_ActiveInHierarchy = now;
    // A callback may destroy this object; the reference tells, and no member may be touched after
    // that.
    const Ref<GameObject> self(this);
    // Callbacks may add or remove components and children: walk by index and re-check.
    for (size_t i = 0; i < m_Components.size(); ++i) {
        Component* c = m_Components[i].get();
        c->RefreshActive();
        if (!self) return;
        // Deactivation stops coroutines at once, not at the next pass, so a quick off-and-on
        // cannot leave one running.
        if (!now && i < m_Components.size() && m_Components[i].get() == c)
            if (Behaviour* b = c->AsBehaviour()) CoroutineRunner::StopAll(b);
        if (!self) return;
    }
    for (size_t i = 0; i < m_Transform->m_Children.size(); ++i) {
        m_Transform->m_Children[i]->gameObject()->UpdateActiveInHierarchy();
        if (!self) return;
    }
}

Component* GameObject::AddComponent(std::unique_ptr<Component> component) {
    if (!component) throw std::invalid_argument("AddComponent: no component");
    // A transform replaces the current one instead of being appended, so an object has exactly one
    // and it stays in slot 0.
    if (auto* t = dynamic_cast<Transform*>(component.get())) {
        component.release();
        ReplaceTransform(std::unique_ptr<Transform>(t));
        return t;
    }
    return Attach(std::move(component));
}

Component* GameObject::Attach(std::unique_ptr<Component> component) {
    Component* c = component.get();
    c->m_GameObject = this;
    m_Components.push_back(std::move(component));
    ++m_ComponentsVersion;
    // The component is in the list with its owner set before any callback runs, so OnAttached can
    // already find it there.
    c->OnAttached();
    c->RefreshActive();
    return c;
}

// Everything worth keeping is taken from the old transform before slot 0 is overwritten, since
// that assignment deletes it. Raw pointers to the old transform are dead afterwards.
void GameObject::ReplaceTransform(std::unique_ptr<Transform> t) {
    Transform* old = m_Transform;
    t->m_GameObject = this;
    t->CopyLocalFrom(*old);
    t->m_Parent = old->m_Parent;
    t->m_Children = std::move(old->m_Children);
    for (Transform* child : t->m_Children) child->m_Parent = t.get();
    if (t->m_Parent) {
        // Overwriting the parent's entry in place keeps the sibling order.
        for (auto& sibling : t->m_Parent->m_Children)
            if (sibling == old) sibling = t.get();
    }
    m_Transform = t.get();
    m_Components[0] = std::move(t);   // deletes the old transform
    ++m_ComponentsVersion;
    m_Transform->MarkDirty();
    m_Transform->RefreshActive();
}

// OnDisable comes before OnDestroy, and OnDestroy goes only to a component that was awoken. The
// component is deleted by the erase, so the caller's pointer is dead on return.
void GameObject::RemoveComponent(Component* c) {
    if (c->m_EnableCalled) {
        c->m_EnableCalled = false;
        Guarded([c] { c->OnDisable(); });
    }
    if (c->m_Awoken && !c->m_Destroyed) {
        c->m_Destroyed = true;
        Guarded([c] { c->OnDestroy(); });
    }
    c->m_Destroyed = true;
    // Searched for only now, because the callbacks above may have shifted the list.
    for (auto it = m_Components.begin(); it != m_Components.end(); ++it) {
        if (it->get() == c) {
            m_Components.erase(it);
            ++m_ComponentsVersion;
            return;
        }
    }
}

void GameObject::CallDisableInSubtree() {
    // Marks each object of the subtree, so a DestroyNow made on one of them from a callback
    // returns at once instead of deleting it under the walk.
    m_Destroying = true;
    for (size_t i = 0; i < m_Components.size(); ++i) {
        Component* c = m_Components[i].get();
        if (!c->m_EnableCalled) continue;
        c->m_EnableCalled = false;
        Guarded([c] { c->OnDisable(); });
    }
    for (size_t i = 0; i < m_Transform->m_Children.size(); ++i) m_Transform->m_Children[i]->gameObject()->CallDisableInSubtree();
}

void GameObject::CallDestroyInSubtree() {
    for (size_t i = 0; i < m_Components.size(); ++i) {
        Component* c = m_Components[i].get();
        if (!c->m_Awoken || c->m_Destroyed) continue;
        c->m_Destroyed = true;
        Guarded([c] { c->OnDestroy(); });
    }
    for (size_t i = 0; i < m_Transform->m_Children.size(); ++i) m_Transform->m_Children[i]->gameObject()->CallDestroyInSubtree();
}

// Every OnDisable in the subtree runs before the first OnDestroy, so OnDestroy still finds all
// those objects in memory. The destructor then deletes the children along with this object.
void GameObject::DestroyNow() {
    if (m_Destroying) return;
    CallDisableInSubtree();
    CallDestroyInSubtree();
    m_Transform->Detach();
    delete this;
}

void GameObject::SetScene(Scene* scene) {
    m_Scene = scene;
    for (Transform* child : m_Transform->m_Children) child->gameObject()->SetScene(scene);
}

GameObject* GameObject::Find(std::string_view nameOrPath) {
    GameObject* found = nullptr;
    // A leading '/' only says that the path starts at a root, as every path here does.
    const bool rooted = !nameOrPath.empty() && nameOrPath.front() == '/';
    if (rooted) nameOrPath.remove_prefix(1);
    const size_t slash = nameOrPath.find('/');
    // "Level/Door/Handle" splits into the root "Level" and the rest "Door/Handle". "/Door" has no
    // slash left once stripped, but still comes this way and matches roots only, while plain
    // "Door" is looked for among all objects.
    if (rooted || slash != std::string_view::npos) {
        const std::string_view rootName = nameOrPath.substr(0, slash);
        const std::string_view rest = slash == std::string_view::npos ? std::string_view() : nameOrPath.substr(slash + 1);
        // The one extra turn, at i == sceneCount(), covers the don't-destroy-on-load scene.
        for (int i = 0; i < SceneManager::sceneCount() + 1 && !found; ++i) {
            Scene* scene = i < SceneManager::sceneCount() ? SceneManager::GetSceneAt(i) : SceneManager::dontDestroyOnLoadScene();
            for (GameObject* root : scene->GetRootGameObjects()) {
                if (root->name() != rootName) continue;
                // A missing or inactive target does not end the search: another root of the same
                // name may hold an active one.
                if (Transform* t = root->transform()->Find(rest); t && t->gameObject()->activeInHierarchy()) {
                    found = t->gameObject();
                    break;
                }
            }
        }
        return found;
    }
    SceneManager::ForEachObject([&](GameObject* go) {
        // Returning false ends the walk at the first match.
        if (go->activeInHierarchy() && go->name() == nameOrPath) { found = go; return false; }
        return true;
    });
    return found;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
    GameObject* found = nullptr;
    SceneManager::ForEachObject([&](GameObject* go) {
        if (go->activeInHierarchy() && go->m_Tag == tag) { found = go; return false; }
        return true;
    });
    return found;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    std::vector<GameObject*> all;
    SceneManager::ForEachObject([&](GameObject* go) {
        if (go->activeInHierarchy() && go->m_Tag == tag) all.push_back(go);
        return true;
    });
    return all;
}

}  // namespace Engine
