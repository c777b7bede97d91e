// The settings screen as the game draws it, over the title screen: sound on, vibration off.
// Saved as screens-settings.png in the test's folder for a look.
#include "tests/game/screens/GameRenderWorld.h"

#include "game/screens/settingPanel.h"

using namespace Engine;

namespace {

class SettingsRenderTest : public Testing::GameRenderWorld {};

TEST_F(SettingsRenderTest, TheDialogShowsBothSwitchesInTheirState) {
    PlayerPrefs::SetInt("isVibrate", 0);
    OpenScreens();
    RunFor(0.7f);   // the fade in from black is over
    Game::settingPanel::instance().OnOpenSettingPanel();
    RunFor(0.6f);   // and the pop-in
    Capture("screens-settings.png");
    ASSERT_EQ(width, 540);
    ASSERT_EQ(height, 960);

    const int cx = 270, cy = 480 + 20;                     // the dialog's centre (canvas units are pixels here)
    const Color32 card = At(cx - 40, cy - 175);            // white card below the rows
    EXPECT_GT(card.r, 235);
    EXPECT_GT(card.b, 235);
    const Color32 title = At(cx, cy + 200 + 40 - 20);      // the blue title ribbon
    EXPECT_GT(title.b, title.r + 80);
    const Color32 soundOn = At(cx + 132 - 50, cy + 40 - 12);   // the sound switch: green
    EXPECT_GT(soundOn.g, soundOn.r + 60);
    EXPECT_GT(soundOn.g, soundOn.b + 40);
    const Color32 vibrateOff = At(cx + 132 + 50, cy - 84 - 12);   // the vibration switch: grey-blue
    EXPECT_LT(std::abs(vibrateOff.r - vibrateOff.g), 40);
    EXPECT_GT(vibrateOff.b, vibrateOff.r);
    const Color32 close = At(cx + 242 - 24 + 20, cy + 200 - 14 + 10);   // the red close button on the corner
    EXPECT_GT(close.r, close.g + 80);
    const Color32 backdrop = At(20, 100);                  // the dimmed title screen around it
    EXPECT_LT(backdrop.r, 150);
    // Beside the dialog, over its whole height, the backdrop is even: from each side of the screen
    // in to the white card, nothing of the title screen (the game's name is wide) shows through.
    const auto differs = [&](Color32 c) { return std::abs(c.r - backdrop.r) + std::abs(c.g - backdrop.g) + std::abs(c.b - backdrop.b) > 24; };
    const auto white = [&](int x, int y) { return At(x, y).r > 235 && At(x, y).b > 235; };
    for (int y = cy - 150; y <= cy + 120; y += 3) {   // the straight sides, below the close button
        for (int side = 0; side < 2; ++side) {
            const int step = side == 0 ? 1 : -1;
            int x = side == 0 ? 0 : width - 1;
            while (!differs(At(x, y))) x += step;
            // The first pixel unlike the backdrop is the card's soft edge, with the card right behind it.
            ASSERT_TRUE(white(x + step, y) || white(x + 2 * step, y)) << "something shows through at " << x << ", " << y;
            ASSERT_GT(side == 0 ? x : width - 1 - x, 10) << "the dialog stays clear of the screen's edge";
        }
    }
}

}  // namespace
