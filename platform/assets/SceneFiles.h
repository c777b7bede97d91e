// Scenes written as files: Application::dataPath() + "/scenes/<name>.json", in the object format of
// ObjectDocument.h ({"objects": [...]}). The scene list is made of them; a scene is read each
// time it loads, and a malformed file loads as an empty scene with one error line.
//
//   SceneFiles::SetBuildList({"Loading", "Game"});
//   SceneManager::LoadScene("Game");
#pragma once

#include "platform/core/SceneManager.h"

#include <functional>
#include <string>
#include <vector>

namespace Engine {

class SceneFiles {
public:
    // --- Scene list ------------------------------------------------------------------------
    // One entry: the file's objects, then `complete` (code that finishes the scene, may be empty).
    static SceneManager::BuildEntry Entry(std::string name, std::function<void(Scene&)> complete = {});
    static void SetBuildList(const std::vector<std::string>& names);

    // --- Direct use ------------------------------------------------------------------------
    // Builds the file's objects into the active scene; throws AssetError (nothing is built).
    static std::vector<GameObject*> Populate(std::string_view name);
    static std::string folder();
};

}  // namespace Engine
