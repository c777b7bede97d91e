#include "game/screens/interfacePanel.h"

namespace Game {

void interfacePanel::Init(Engine::Transform*) {}
void interfacePanel::OnShow(bool) {}
void interfacePanel::OnShowText(const std::string&) {}
void interfacePanel::OnSetFillLevel(float) {}

}  // namespace Game
