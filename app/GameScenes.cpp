/*
 * Hands the scene manager its build list: the loading scene from its file, and the game scene as a
 * callback that puts it together. The callback populates the scene part by part, applies the look,
 * then attaches two components to the water and the main camera. Those objects are looked up in
 * the scene, so the parts have to be in place first.
 */
#include "app/GameScenes.h"

#include "app/ViewAboveBanner.h"
#include "app/WaterFollow.h"
#include "platform/assets/SceneFiles.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSettings.h"

#include <filesystem>

namespace App {

using namespace Engine;

const std::vector<std::string>& GameScenes::GameParts() {
    static const std::vector<std::string> parts{"GameUI", "Game"};
    return parts;
}

void GameScenes::ApplyLook() {
    RenderSettings::Look& look = RenderSettings::current();
    look.skyTopColor = Color(0.26f, 0.58f, 0.93f);
    look.skyHorizonColor = Color(0.80f, 0.92f, 0.98f);
    // Lower sky and fog both take the horizon's colour, so far geometry fades into the sky without
    // a visible edge.
    look.skyBottomColor = look.skyHorizonColor;
    look.ambientLight = Color(0.50f, 0.55f, 0.64f);
    look.fog = true;
    look.fogMode = FogMode::Linear;
    look.fogColor = look.skyHorizonColor;
    // Linear fog: none up to 60 units, half at 125, full from 190 on.
    look.fogStartDistance = 60.f;
    look.fogEndDistance = 190.f;
}

void GameScenes::Install() {
    SceneManager::BuildEntry game{"Game", [](Scene&) {
        // A part that is not in the build yet leaves its share of the scene out, said once.
        for (const std::string& part : GameParts()) {
            if (!std::filesystem::exists(std::filesystem::path(SceneFiles::folder()) / (part + ".json"))) {
                Debug::LogWarning("The game scene's part \"scenes/" + part + ".json\" is missing: the scene is built without it.");
                continue;
            }
            SceneFiles::Populate(part);
        }
        ApplyLook();
        // Both lookups are checked, as a part skipped above may be the one that holds the object.
        if (GameObject* water = GameObject::Find("Water")) water->AddComponent<WaterFollow>();
        if (Camera* camera = Camera::main()) camera->gameObject()->AddComponent<ViewAboveBanner>();
    }};
    // The order must match kLoading (0) and kGame (1).
    SceneManager::SetBuildList({SceneFiles::Entry("Loading"), std::move(game)});
}

}  // namespace App
