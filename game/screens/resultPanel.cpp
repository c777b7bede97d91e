#include "game/screens/resultPanel.h"

namespace Game {

void resultPanel::Init(Engine::Transform*) {}
void resultPanel::OnShowResult(bool) {}

}  // namespace Game
