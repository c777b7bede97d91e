#include "game/screens/settingPanel.h"

namespace Game {

// Empty until the settings screen is built.
void settingPanel::Init(Engine::Transform*) {}
void settingPanel::OnOpenSettingPanel() {}
void settingPanel::OnLoadPlayerSettingData() {}

}  // namespace Game
