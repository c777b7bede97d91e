/*
 * Finds a scene object by a linear walk that compares exact names.
 */
#include "framework/core/OrvoExtendUtils.h"

#include "platform/core/SceneManager.h"

namespace Framework {

Engine::GameObject* OrvoExtendUtils::GetSceneObject(std::string_view name) {
    Engine::GameObject* found = nullptr;
    Engine::SceneManager::ForEachObject([&](Engine::GameObject* go) {
        // True continues the walk and false ends it, so with duplicate names the first one visited
        // wins.
        if (go->name() != name) return true;
        found = go;
        return false;
    });
    if (!found) Engine::Debug::Log("can't find " + std::string(name) + " gameobject");
    return found;
}

}  // namespace Framework
