#include "game/screens/UIManager.h"

#include "platform/core/GameObject.h"

namespace Game {

// Play parents its score pop-ups under the canvas object; the rest comes with the screens.
void UIManager::OnInit() {
    if (Engine::GameObject* root = Engine::GameObject::FindWithTag("UIManager")) myTransform = root->transform();
}

void UIManager::OnBlackToCallBack(Engine::Delegate<void()> targetAction, bool isloop) {
    if (isloop && targetAction) targetAction();
}

}  // namespace Game
