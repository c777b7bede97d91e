#include "tests/game/play/PlayFixture.h"

#include "tests/support/AllocationCounter.h"

#include "platform/ads/AdSdk.h"
#include "platform/ads/DesktopAdNetwork.h"

#include <filesystem>
#include <fstream>

using namespace Engine;
using namespace Game;

namespace {

class SteadyFrameTest : public Testing::PlayTest {};

struct SilentBannerListener final : IBannerListener {
    void onAdLoad(const std::string&) override {}
    void onAdLoadFail(const std::string&, const std::string&, const std::string&) override {}
    void onAdImpress(const std::string&) override {}
    void onAdClick(const std::string&) override {}
    void onAdClose(const std::string&) override {}
    void onAdAutoRefresh(const std::string&) override {}
    void onAdAutoRefreshFail(const std::string&, const std::string&, const std::string&) override {}
};

TEST_F(SteadyFrameTest, PlayFramesAllocateNothing) {
    Start(45);
    Begin();
    for (int i = 1; i <= 8; ++i) {
        Land(i, i % 3 == 0);
        RunFor(1.5f);
    }
    RunFor(5.f);   // the herd has arrived; the red bridge turns, the platforms bob
    {
        Testing::AllocationCounter allocations;
        Step(120);
        EXPECT_EQ(allocations.count(), 0u) << "in 120 frames of play";
    }
    // The next platform rises, as a landing makes it (the landing itself is left out: a herd
    // larger than ever before still warms the timer pool); its rise ends, and its idle motion
    // starts, inside the counted frames.
    const Transform* rising = game->atCubePanels[11]->transform();
    ASSERT_LT(rising->position().y, -1.f) << "still low when counting starts";
    game->atCubePanels[11]->OnMoveUp();
    {
        Testing::AllocationCounter allocations;
        Step(60);
        EXPECT_EQ(allocations.count(), 0u) << "in the frames where a platform finishes rising";
    }
    EXPECT_GT(rising->position().y, -0.8f) << "the platform has risen";
}

// Every tap of level 45 and the frames after it, once a first run of the same level has warmed the
// pools: the path, the herd lists, each animal's queue and the timer books hold the largest level.
// The desktop ad network runs beside it, its banner refreshed every second with its listener told.
TEST_F(SteadyFrameTest, HitsOfAWarmLargestLevelAllocateNothing) {
    std::ofstream(std::filesystem::path(Application::persistentDataPath()) / std::string(AdNetworkSettings::fileName))
        << R"({"bannerRefreshSeconds": 1})";
    Start(45);
    auto listener = std::make_shared<SilentBannerListener>();
    AdSdk::SetBannerListener(listener);
    AdSdk::Init("app", "key", nullptr);
    AdSdk::LoadBanner("banner", {});
    RunFor(1.f);   // loaded: shown, as the game shows it
    AdSdk::ShowBanner("banner", AdRect{0, 0, 540, 960});
    size_t counted = 0;
    for (int run = 0; run < 2; ++run) {
        if (run == 1) {
            // The test's own books of each tap's vibration (its log line, its plug-in call) would count.
            SetLogCapture(false);
            vibrations.reserve(vibrations.size() + 64);
            game->OnClearAllObjectPool();
            game->atLevel = 45;
            game->OnCreateLevel();
        }
        Begin();
        const int platforms = static_cast<int>(game->atCubePanels.size()) - 1;
        ASSERT_GT(platforms, 40);
        for (int i = 1; i < platforms; ++i) {   // the last tap ends the level: not a play frame
            Testing::AllocationCounter allocations;   // the tap's own work counts with its frames
            Land(i, i % 2 == 0);
            Step(90);
            if (run == 1) {
                EXPECT_EQ(allocations.count(), 0u) << "tap " << i;
                ++counted;
            }
        }
        ASSERT_EQ(game->atIndex, platforms - 1) << "every tap landed";
    }
    SetLogCapture(true);
    EXPECT_GT(counted, 40u);
    EXPECT_GT(dynamic_cast<DesktopAdNetwork&>(AdSdk::network()).counts(AdKind::Banner).shows, 60) << "refreshed all along";
    AdSdk::SetBannerListener(nullptr);
}

// Pooled pieces with their colliders and bodies: they leave the physics world and re-enter it,
// rescaled, in the step after the rebuild.
TEST_F(SteadyFrameTest, AWarmLevelRebuildAllocatesNothing) {
    Start(45);
    for (int round = 0; round < 20; ++round) {   // pools and lists reach their peak sizes
        game->OnClearAllObjectPool();
        game->OnCreateLevel();
        Step();
    }
    Testing::AllocationCounter allocations;
    game->OnClearAllObjectPool();
    game->OnCreateLevel();
    Step();
    EXPECT_EQ(allocations.count(), 0u);
}

}  // namespace
