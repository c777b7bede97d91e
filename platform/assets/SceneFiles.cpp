/*
 * Turns scene names into JSON paths under the data folder and builds the objects they describe. A
 * build-list entry holds only a name and callbacks, so its file is opened and parsed when the
 * entry runs, not when the list is set.
 */
#include "platform/assets/SceneFiles.h"
#include "platform/assets/ObjectDocument.h"
#include "platform/core/Application.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace Engine {

std::string SceneFiles::folder() { return Application::dataPath() + "/scenes"; }

std::vector<GameObject*> SceneFiles::Populate(std::string_view name) {
    const std::string relative = "scenes/" + std::string(name) + ".json";
    std::ifstream in(std::filesystem::path(folder()) / (std::string(name) + ".json"), std::ios::binary);
    if (!in) throw AssetError(relative, "", "no such scene file");
    std::ostringstream text;
    text << in.rdbuf();
    return ObjectDocument::Parse(text.str(), relative, ObjectDocument::Form::Scene)->Build();
}

SceneManager::BuildEntry SceneFiles::Entry(std::string name, std::function<void(Scene&)> complete) {
    // Copied before name is moved into the entry: braced members initialise left to right, so the
    // lambda would otherwise capture a moved-from string.
    std::string file = name;
    return {std::move(name), [file = std::move(file), complete = std::move(complete)](Scene& scene) {
                Populate(file);   // an error propagates: the scene manager logs it and the scene stays empty
                if (complete) complete(scene);
            }};
}

void SceneFiles::SetBuildList(const std::vector<std::string>& names) {
    std::vector<SceneManager::BuildEntry> entries;
    entries.reserve(names.size());
    for (const auto& n : names) entries.push_back(Entry(n));
    SceneManager::SetBuildList(std::move(entries));
}

}  // namespace Engine
