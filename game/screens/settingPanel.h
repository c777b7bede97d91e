// The settings screen: sound and vibration switches and a close button, opened from the HUD.
// For now it only names its operations: the screen itself comes with the settings issue, and
// until then the HUD's settings button opens nothing.
#pragma once

#include "framework/core/Singleton.h"

namespace Engine {
class Transform;
}

namespace Game {

class settingPanel : public Framework::Singleton<settingPanel> {
public:
    settingPanel() = default;

    void Init(Engine::Transform* targetTransform);   // the screen manager, once, with "settingPanel"
    void OnOpenSettingPanel();                       // the HUD's settings button
    void OnLoadPlayerSettingData();                  // the stored switches into the live ones
};

}  // namespace Game
