// The settings screen: a modal dialog with the sound and vibration switches and a close button,
// opened from the HUD's settings button. It also loads the stored vibration switch at start-up;
// each switch takes effect and is stored at once (preferences "isOpenSound", "isVibrate").
//
// Layout it expects under the screen: "tweenPanel" (the dialog that pops in) holding the buttons
// "soundBtn", "vibrateBtn" and "closeBtn", each with a first child (the face ButtonSmash moves);
// on the two switches' faces, child 0 is the "on" image and child 1 the "off" image.
#pragma once

#include "framework/core/Singleton.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

#include <array>

namespace Game {

class settingPanel : public Framework::Singleton<settingPanel> {
public:
    settingPanel() = default;

    Engine::Ref<Engine::GameObject> settingPanelObject;       // the whole screen, shown and hidden as one
    Engine::Ref<Engine::Transform> settingTweenPanel;         // its dialog, "tweenPanel"
    std::array<Engine::Ref<Engine::GameObject>, 2> soundImage;     // [0] on, [1] off: exactly one shows
    std::array<Engine::Ref<Engine::GameObject>, 2> vibrateImage;   // [0] on, [1] off: exactly one shows

    // --- Operations (main thread) ----------------------------------------------------------------
    void Init(Engine::Transform* targetTransform);   // the screen manager, once, with "settingPanel"
    void OnOpenSettingPanel();                       // the HUD's settings button: shows and pops in
    void OnLoadPlayerSettingData();                  // the stored vibration switch; both switches' images

private:
    void OnSoundClick();
    void OnVibrateClick();
    void OnCloseClick();
};

}  // namespace Game
