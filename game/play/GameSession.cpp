/*
 * Lets the screens read and steer the running game. Each number is fetched from the game manager
 * at the call, so nothing is cached here. NextLevel changes and stores only the number; the
 * objects on screen change in Rebuild, so a new level needs NextLevel first.
 */
#include "game/play/GameSession.h"

#include "game/play/GameManager.h"
#include "game/play/Levels.h"
#include "game/screens/PlaySession.h"
#include "platform/storage/PlayerPrefs.h"

namespace Game {

namespace {
class GameManagerSession final : public PlaySession {
public:
    int level() const override { return GameManager::instance()->atLevel; }
    int maxCombo() const override { return GameManager::instance()->maxCombCount; }
    int goods() const override { return GameManager::instance()->goodCount; }
    int perfects() const override { return GameManager::instance()->perfectCount; }

    void Begin() override { GameManager::instance()->OnBegin(); }
    void NextLevel() override {
        GameManager* game = GameManager::instance();
        if (game->atLevel < kLastLevel) game->atLevel += 1;   // the last level repeats
        Engine::PlayerPrefs::SetInt("atLevel", game->atLevel);   // stored at the press: a quit during the fade keeps it
    }
    void Rebuild() override {
        GameManager* game = GameManager::instance();
        // The level is emptied before the next is laid out, so the two never overlap.
        game->OnClearAllObjectPool();
        game->OnCreateLevel();
    }
};
}  // namespace

PlaySession* GameSession() {
    static GameManagerSession session;
    return &session;
}

}  // namespace Game
