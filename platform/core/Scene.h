// A loaded scene: its root objects in order. The scene owns every object under its roots.
#pragma once

#include "platform/core/GameObject.h"

#include <string>
#include <vector>

namespace Engine {

class Scene {
public:
    Scene(std::string name, int buildIndex, bool templateStore = false)
        : m_Name(std::move(name)), m_BuildIndex(buildIndex), m_IsStore(templateStore) {}
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return m_Name; }
    int buildIndex() const { return m_BuildIndex; }
    bool isLoaded() const { return m_Loaded; }
    const std::vector<GameObject*>& GetRootGameObjects() const { return m_Roots; }
    int rootCount() const { return static_cast<int>(m_Roots.size()); }
    bool isTemplateStore() const { return m_IsStore; }

    // Depth-first, in hierarchy order. The visitor returns false to stop.
    template <class Visit>
    bool ForEachObject(Visit&& visit) const {
        for (size_t i = 0; i < m_Roots.size(); ++i)
            if (!Walk(m_Roots[i], visit)) return false;
        return true;
    }

private:
    friend class GameObject;
    friend class Transform;
    friend class SceneManager;
    template <class Visit>
    static bool Walk(GameObject* go, Visit& visit) {
        if (!visit(go)) return false;
        for (Transform* child : go->transform()->children())
            if (!Walk(child->gameObject(), visit)) return false;
        return true;
    }
    void AddRoot(GameObject* go, int index = -1);
    void RemoveRoot(GameObject* go);
    void DestroyAll();

    std::string m_Name;
    int m_BuildIndex;
    bool m_IsStore = false;   // holds templates: its objects never wake or update
    bool m_Loaded = true;
    std::vector<GameObject*> m_Roots;
};

}  // namespace Engine
