// The desktop network's banner and interstitial card as the game shows them, over the title screen:
// the advertising manager started with the configuration the game ships. Saved as ads-banner.png,
// ads-interstitial.png (and once its close button shows, ads-interstitial-close.png) and the first
// two side by side as ads.png in the test's folder
// (docs/screenshot-ad.png comes from there).
#include "framework/core/Core.h"
#include "game/services/ADSManager.h"
#include "platform/ads/AdScreen.h"
#include "tests/game/screens/GameRenderWorld.h"

#include <stb_image_write.h>

#include <fstream>

using namespace Engine;

namespace {

class AdsRenderTest : public Testing::GameRenderWorld {};

TEST_F(AdsRenderTest, TheBannerSitsAtTheBottomAndTheCardCoversTheGame) {
    std::ofstream(Application::persistentDataPath() + "/ad-network.json") << R"({"interstitialSeconds": 2.5})";
    OpenScreens();
    Framework::Core::instance();
    Game::ADSManager& ads = Game::ADSManager::instance();
    ads.InitAdSDK();
    RunFor(1.f);                                           // faded in, the banner loaded and shown
    Capture("ads-banner.png");
    ASSERT_EQ(width, 540);
    ASSERT_EQ(height, 960);
    const std::vector<Color32> banner = pixels;
    const Color32 strip = At(270, 80);                     // the banner's white, at the top of its 84-pixel strip
    EXPECT_GT(strip.r, 235);
    EXPECT_GT(strip.g, 235);
    const Color32 open = At(540 - 38 - 71, 42);            // its blue "OPEN" button on the right
    EXPECT_GT(open.b, open.r + 80);
    const Color32 above = At(270, 100);                    // the game, above the strip
    EXPECT_LT(above.r, 200);

    ads.OnShowInterstitialAd("过关");                      // the first asks for one
    RunFor(0.6f);
    ads.OnShowInterstitialAd("过关");                      // the second shows it
    RunFor(1.5f);
    Capture("ads-interstitial.png");
    const Color32 backdrop = At(20, 20);                   // the dark backdrop covers the banner too
    EXPECT_LT(backdrop.r, 40);
    EXPECT_LT(backdrop.b, 60);
    const Color32 creative = At(270, 480 - 20 - 300);      // the creative's white, below its button
    EXPECT_GT(creative.r, 235);
    EXPECT_TRUE(AdScreen::cardShowing());
    EXPECT_FALSE(AdScreen::closeButtonShowing());          // its countdown still runs
    // Between the subtitle and the button the creative is plain white: no line for developers
    // (the placement's name) is drawn there.
    int ink = 0;
    for (int y = 480 - 20 - 160; y < 480 - 20 - 132; ++y)
        for (int x = 120; x < 420; ++x) ink += At(x, y).r < 220 || At(x, y).b < 220;
    EXPECT_EQ(ink, 0) << "text between the subtitle and the button";

    // The two frames side by side, top row first as PNG files have it.
    std::vector<Color32> both(static_cast<size_t>(width) * 2 * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const size_t from = static_cast<size_t>(height - 1 - y) * static_cast<size_t>(width) + static_cast<size_t>(x);
            const size_t row = static_cast<size_t>(y) * static_cast<size_t>(width) * 2;
            both[row + static_cast<size_t>(x)] = banner[from];
            both[row + static_cast<size_t>(width + x)] = pixels[from];
        }
    EXPECT_NE(stbi_write_png("ads.png", width * 2, height, 4, both.data(), width * 2 * 4), 0);

    RunFor(1.1f);                                          // the countdown has run out
    Capture("ads-interstitial-close.png");
    const std::optional<Vector2> close = AdScreen::closeButtonPosition();
    ASSERT_TRUE(close);
    const Color32 disc = At(static_cast<int>(close->x) - 20, static_cast<int>(close->y));   // the white disc, beside its cross
    EXPECT_GT(disc.r, 230);
    EXPECT_GT(disc.b, 230);
}

}  // namespace
