/*
 * Runs the game through its entry component and checks the settings it fixes, the order of its
 * managers, its development keys, its farewell in the log and the held scene change. The tests
 * arrange the world first, then call Start, which brings up Main and the managers, and Begin where
 * a run must be under way. Key input is queued and takes effect in the following Step, so a queued
 * key needs a Step before its result is read.
 */
#include "tests/game/play/PlayFixture.h"

#include "framework/core/Core.h"
#include "game/play/LoadScene.h"
#include "game/screens/UIManager.h"
#include "platform/core/SceneManager.h"

#include <fstream>
#include <sstream>

using namespace Engine;
using namespace Game;

namespace {

class EntryTest : public Testing::PlayTest {};

// The frame rate and multi-touch are first set to values Main must change, so the checks cannot
// pass on what was there before. The tagged canvas has to exist before Start, as UIManager is
// expected to hold that very transform.
TEST_F(EntryTest, MainFixesTheSettingsAndStartsTheManagersInOrder) {
    GameObject* ui = GameObject::Create("Canvas");
    ui->SetTag("UIManager");
    Application::SetTargetFrameRate(-1);
    Input::SetMultiTouchEnabled(true);
    Start();
    EXPECT_EQ(Application::targetFrameRate(), 60);
    EXPECT_TRUE(Application::runInBackground());
    EXPECT_EQ(Screen::sleepTimeout(), Screen::NeverSleep);
    EXPECT_FALSE(Input::multiTouchEnabled());
    EXPECT_FALSE(Main::isDestroy);
    EXPECT_EQ(sounds->AllAudioClips().size(), 6u);             // sound first
    EXPECT_EQ(game->atCubePanels.size(), 7u);                  // the first level is laid out
    EXPECT_EQ(UIManager::instance().myTransform, ui->transform());   // then the screens
    EXPECT_EQ(Main::instance()->transform()->parent(), Framework::Core::instance()->transform());
}

TEST_F(EntryTest, KeyATapsLikeAPressWithTheDevelopmentKeysOn) {
    Main::developmentKeys = true;
    Start();
    Begin();
    Input::QueueKey(KeyCode::A, true);
    Step();
    EXPECT_TRUE(game->isGameOver);                             // a tap over water
    EXPECT_EQ(vibrations, std::vector<int>{5});
}

TEST_F(EntryTest, APlayersRunIgnoresKeysAAndC) {
    Start();
    Begin();
    for (KeyCode key : {KeyCode::A, KeyCode::C}) {
        // Each key is released and stepped before the next, so A and C arrive as separate presses.
        // With the keys live, A would end the run over water and C would empty atCubePanels.
        Input::QueueKey(key, true);
        Step();
        Input::QueueKey(key, false);
        Step();
    }
    EXPECT_FALSE(game->isGameOver);
    EXPECT_TRUE(vibrations.empty());
    EXPECT_EQ(game->atCubePanels.size(), 7u);
}

TEST_F(EntryTest, MainSaysGoodbyeInTheLogFileWhenDestroyed) {
    Start();
    Object::DestroyImmediate(Main::instance()->gameObject());
    EXPECT_TRUE(Main::isDestroy);
    std::ifstream in(Framework::LogSystem::path());
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("==========Game Exit=========="), std::string::npos);
}

TEST_F(EntryTest, TheLoadingSceneHoldsTheGameSceneUntilReleased) {
    bool gameLoaded = false;
    SceneManager::SetBuildList({{"Loading", [](Scene&) { GameObject::Create("Loader")->AddComponent<LoadScene>(); }},
                                {"Game", [&](Scene&) { gameLoaded = true; }}});
    SceneManager::LoadScene(0);
    Step(2);
    LoadScene* loader = FindObjectOfType<LoadScene>();
    ASSERT_NE(loader, nullptr);
    // A second is ample for a nearly empty scene, so progress resting at 0.9 with index 0 still
    // active shows the hold, not a slow load.
    RunFor(1.f);
    EXPECT_TRUE(loader->isHeld());
    EXPECT_NEAR(loader->progress(), 0.9f, 1e-5f);
    EXPECT_EQ(SceneManager::GetActiveScene()->buildIndex(), 0);
    loader->AllowSceneActivation();
    Step(3);
    EXPECT_TRUE(gameLoaded);
    EXPECT_EQ(SceneManager::GetActiveScene()->buildIndex(), 1);
}

}  // namespace
