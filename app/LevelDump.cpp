/*
 * Keeps an entry for each level laid out and writes them all as one JSON document. PlayWatch
 * raises onLayout, OnLayout appends what Describe reads from the game, and Write puts out the
 * whole list again. The file therefore holds a complete document after each layout, at the price
 * of rewriting the earlier levels. The watch must outlive this object, which unsubscribes from it
 * when destroyed.
 */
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

namespace {
void Triple(JsonWriter& out, const Vector3& v) { out.BeginArray().Number(v.x).Number(v.y).Number(v.z).EndArray(); }

// Counts direct children only, and leaves out those that are switched off themselves.
int PlantsOn(const Transform& platform) {
    int n = 0;
    for (const Transform* child : platform.children())
        if (child->gameObject()->activeSelf() && child->gameObject()->GetComponent<Game::plants>()) ++n;
    return n;
}
}  // namespace

LevelDump::LevelDump(std::string path, PlayWatch& watch) : m_Path(std::move(path)), m_Watch(watch) {
    m_Watch.onLayout.Subscribe(Engine::Delegate<void(const Game::GameManager&)>(this, &LevelDump::OnLayout));
    Write();   // a bad path is said at once
}

LevelDump::~LevelDump() {
    // Built from the same object and method as in the constructor, so that it matches that
    // subscription.
    m_Watch.onLayout.Unsubscribe(Engine::Delegate<void(const Game::GameManager&)>(this, &LevelDump::OnLayout));
}

LevelDump::Level LevelDump::Describe(const Game::GameManager& game) {
    Level level;
    level.level = game.atLevel;
    // Six entries give five cube platforms. The test for empty comes first because 0 - 1 would
    // wrap to a huge unsigned count.
    const size_t cubes = game.atCubePanels.empty() ? 0 : game.atCubePanels.size() - 1;   // the success platform is last
    for (size_t i = 0; i < cubes; ++i) {
        const Game::cubePanel* p = game.atCubePanels[i].Get();
        // A reference that no longer leads to a platform is left out, so an entry's place in the
        // dump can differ from its index in atCubePanels.
        if (!p) continue;
        const Transform& t = *p->transform();
        level.platforms.push_back({t.position(), t.localScale(), t.localEulerAngles(), p->OnGetMyAnimals() != nullptr, PlantsOn(t)});
    }
    for (const Game::rocks* r : FindObjectsOfType<Game::rocks>()) level.rocks.push_back(r->transform()->position());
    // Without a success platform the optional stays empty, and Write then omits the "success" key
    // instead of writing a made-up position.
    if (const Game::successPanel* s = game.atSuccessPanel.Get()) level.success = s->transform()->position();
    return level;
}

void LevelDump::OnLayout(const Game::GameManager& game) {
    m_Levels.push_back(Describe(game));
    Write();
}

// Members in name order, as the dump has always been written.
void LevelDump::Write() {
    JsonWriter& out = m_Json;
    // Starts the document afresh each time; m_Json is a member, so the same writer serves every
    // layout.
    out.Begin().Key("levels").BeginArray();
    for (const Level& level : m_Levels) {
        out.BeginObject().Key("level").Int(level.level).Key("platforms").BeginArray();
        for (const Platform& p : level.platforms) {
            out.BeginObject().Key("animal").Bool(p.animal).Key("euler");
            Triple(out, p.euler);
            out.Key("plants").Int(p.plants).Key("position");
            Triple(out, p.position);
            out.Key("scale");
            Triple(out, p.scale);
            out.EndObject();
        }
        out.EndArray().Key("rocks").BeginArray();
        for (const Vector3& r : level.rocks) Triple(out, r);
        out.EndArray();
        if (level.success) {
            out.Key("success");
            Triple(out, *level.success);
        }
        out.EndObject();
    }
    // A failed write throws std::system_error out of the constructor or, during the run, through
    // the watch's event.
    ReplaceFile(m_Path, out.End());
}

}  // namespace App
