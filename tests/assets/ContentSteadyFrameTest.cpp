// The build's real game scene and pieces in steady play: once a herd walks and every piece in use
// has been made, frames allocate nothing.
#include "game/play/Bridge.h"
#include "game/play/GameManager.h"
#include "game/play/PlayComponents.h"
#include "game/screens/ScreenComponents.h"
#include "game/services/MiraboAppConfig.h"
#include "platform/assets/SceneFiles.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Application.h"
#include "platform/math/Mathf.h"
#include "platform/math/Quaternion.h"
#include "platform/storage/PlayerPrefs.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/EngineTest.h"

#include <cmath>
#include <filesystem>
#include <string>

#include <unistd.h>

using namespace Engine;

namespace Testing {
namespace {

class ContentSteadyFrameTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Game::RegisterPlayComponents();
        Game::RegisterScreenComponents();
        Game::MiraboAppConfig::Register();
        m_Saved = Application::persistentDataPath();
        m_Data = std::filesystem::temp_directory_path() / ("bh-content-" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_Data);
        Application::SetPersistentDataPath(m_Data.string());
        PlayerPrefs::Reload();
    }
    void TearDown() override {
        EngineTest::TearDown();
        Application::SetPersistentDataPath(m_Saved);
        PlayerPrefs::Reload();
        std::filesystem::remove_all(m_Data);
    }
    // A landing on platform `index`: the red bridge turned toward it and the contacts its tip
    // would report there.
    static void Land(Game::GameManager& game, int index) {
        Game::Bridge* red = game.atBridgeRed.Get();
        ASSERT_NE(red, nullptr);
        const Vector3 d = game.atCubePanels[index]->transform()->position() - red->transform()->position();
        red->transform()->SetRotation(Quaternions::Euler(0.f, std::atan2(-d.z, d.x) * Mathf::Rad2Deg, 0.f));
        game.isExact = game.isPerfect = true;
        game.targetCubePanel = game.atCubePanels[index]->transform();
        game.OnCheckNextPanel();
    }

private:
    std::string m_Saved;
    std::filesystem::path m_Data;
};

TEST_F(ContentSteadyFrameTest, PlayWithAWalkingHerdAllocatesNothing) {
    PlayerPrefs::SetInt("atLevel", 45);
    SceneFiles::Populate("GameUI");
    SceneFiles::Populate("Game");
    Game::GameManager* game = Game::GameManager::instance();
    ASSERT_EQ(game->atCubePanels.size(), 46u);
    game->OnBegin();
    RunFor(1.f);
    for (int i = 1; i <= 12; ++i) {
        Land(*game, i);
        RunFor(1.2f);
    }
    ASSERT_GE(game->followAnimals.size(), 8u);
    // One more landing (left out: a herd longer than ever before may still warm a pool); the
    // counted frames are the herd's walk after it, then the idle play that follows.
    Land(*game, 13);
    Step(2);
    const Vector3 before = game->followAnimals.front()->transform()->position();
    {
        AllocationCounter allocations;
        Step(30);
        EXPECT_EQ(allocations.count(), 0u) << "in 30 frames of the herd walking";
    }
    EXPECT_GT(Vectors::Distance(game->followAnimals.front()->transform()->position(), before), 1.f) << "the herd walked";
    RunFor(3.f);
    AllocationCounter allocations;
    Step(120);
    EXPECT_EQ(allocations.count(), 0u) << "in 120 frames of play";
}

}  // namespace
}  // namespace Testing
