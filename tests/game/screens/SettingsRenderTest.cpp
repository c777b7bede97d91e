// The settings screen as the game draws it, over the title screen: sound on, vibration off.
// Saved as screens-settings.png in the test's folder (docs/screenshot-settings.png comes from here).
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
    const Color32 soundOn = At(cx + 112 - 50, cy + 40 - 12);   // the sound switch: green
    EXPECT_GT(soundOn.g, soundOn.r + 60);
    EXPECT_GT(soundOn.g, soundOn.b + 40);
    const Color32 vibrateOff = At(cx + 112 + 50, cy - 84 - 12);   // the vibration switch: grey-blue
    EXPECT_LT(std::abs(vibrateOff.r - vibrateOff.g), 40);
    EXPECT_GT(vibrateOff.b, vibrateOff.r);
    const Color32 close = At(cx + 220 - 14 + 26, cy + 200 - 14 + 10);   // the red close button on the corner
    EXPECT_GT(close.r, close.g + 80);
    const Color32 backdrop = At(20, 100);                  // the dimmed title screen around it
    EXPECT_LT(backdrop.r, 150);
}

}  // namespace
