// The scene list and scene loading. A load takes effect at the start of the next frame; an
// asynchronous load reports progress, holds at 0.9 while activation is not allowed, then swaps.
#pragma once

#include "platform/core/AsyncOperation.h"
#include "platform/core/Scene.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Engine {

class SceneManager {
public:
    // One entry of the build's scene list: its name and what fills a fresh scene with its objects.
    struct BuildEntry {
        std::string name;
        std::function<void(Scene&)> populate;
    };

    // --- Scene list ------------------------------------------------------------------------
    static void SetBuildList(std::vector<BuildEntry> entries);
    static int sceneCountInBuildSettings();
    static int BuildIndexOf(std::string_view name);            // -1 if absent

    // --- Loading ---------------------------------------------------------------------------
    static void LoadScene(int buildIndex);                      // throws std::out_of_range
    static void LoadScene(std::string_view name);               // throws std::invalid_argument
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name);

    // --- Loaded scenes ---------------------------------------------------------------------
    static Scene* GetActiveScene();                             // an untitled scene exists from the start
    static Scene* dontDestroyOnLoadScene();
    static int sceneCount();                                    // loaded scenes, without the keep-alive one
    static Scene* GetSceneAt(int index);
    static void DontDestroyOnLoad(GameObject* root);
    static Scene* templateStore();                              // where loaded templates live, asleep
    static void MoveToScene(GameObject* root, Scene* scene);           // moves the root object to the keep-alive scene
    static Event<Scene*>& sceneLoaded();

    // Depth-first over every loaded scene (keep-alive scene last). The visitor returns false to stop.
    static void ForEachObject(const std::function<bool(GameObject*)>& visit);

    // --- Frame loop and tests --------------------------------------------------------------
    static void ProcessPendingLoads();   // once per frame
    static void Reset();                 // destroys every scene and object; an empty untitled scene remains
};

// Finding components across the loaded scenes.
template <class T>
T* FindObjectOfType(bool includeInactive = false) {
    T* found = nullptr;
    SceneManager::ForEachObject([&](GameObject* go) {
        if (!includeInactive && !go->activeInHierarchy()) return true;
        for (const auto& c : go->components()) {
            if (auto* t = dynamic_cast<T*>(c.get()); t && (includeInactive || c->enabled())) { found = t; return false; }
        }
        return true;
    });
    return found;
}

template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    std::vector<T*> all;
    SceneManager::ForEachObject([&](GameObject* go) {
        if (!includeInactive && !go->activeInHierarchy()) return true;
        for (const auto& c : go->components())
            if (auto* t = dynamic_cast<T*>(c.get()); t && (includeInactive || c->enabled())) all.push_back(t);
        return true;
    });
    return all;
}

}  // namespace Engine
