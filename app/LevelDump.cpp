#include "app/LevelDump.h"

#include "app/OutputFile.h"
#include "app/PlayWatch.h"
#include "game/play/GameManager.h"
#include "game/play/plants.h"
#include "game/play/rocks.h"
#include "game/play/successPanel.h"
#include "platform/core/SceneManager.h"

namespace App {

using namespace Engine;
using nlohmann::json;

namespace {
json Triple(const Vector3& v) { return json::array({v.x, v.y, v.z}); }

int PlantsOn(const Transform& platform) {
    int n = 0;
    for (const Transform* child : platform.children())
        if (child->gameObject()->activeSelf() && child->gameObject()->GetComponent<Game::plants>()) ++n;
    return n;
}
}  // namespace

LevelDump::LevelDump(std::string path, PlayWatch& watch) : m_Path(std::move(path)), m_Watch(watch) {
    m_Watch.onLayout.Subscribe(Engine::Delegate<void(const Game::GameManager&)>(this, &LevelDump::OnLayout));
    ReplaceFile(m_Path, json{{"levels", m_Levels}}.dump(1) + "\n");   // a bad path is said at once
}

LevelDump::~LevelDump() {
    m_Watch.onLayout.Unsubscribe(Engine::Delegate<void(const Game::GameManager&)>(this, &LevelDump::OnLayout));
}

json LevelDump::Describe(const Game::GameManager& game) {
    json level{{"level", game.atLevel}};
    json platforms = json::array();
    const size_t cubes = game.atCubePanels.empty() ? 0 : game.atCubePanels.size() - 1;   // the success platform is last
    for (size_t i = 0; i < cubes; ++i) {
        const Game::cubePanel* p = game.atCubePanels[i].Get();
        if (!p) continue;
        const Transform& t = *p->transform();
        platforms.push_back({{"position", Triple(t.position())}, {"scale", Triple(t.localScale())},
                             {"euler", Triple(t.localEulerAngles())}, {"animal", p->OnGetMyAnimals() != nullptr},
                             {"plants", PlantsOn(t)}});
    }
    level["platforms"] = std::move(platforms);
    json stones = json::array();
    for (const Game::rocks* r : FindObjectsOfType<Game::rocks>()) stones.push_back(Triple(r->transform()->position()));
    level["rocks"] = std::move(stones);
    if (const Game::successPanel* s = game.atSuccessPanel.Get()) level["success"] = Triple(s->transform()->position());
    return level;
}

void LevelDump::OnLayout(const Game::GameManager& game) {
    m_Levels.push_back(Describe(game));
    ReplaceFile(m_Path, json{{"levels", m_Levels}}.dump(1) + "\n");
}

}  // namespace App
