/*
 * Start creates the load and holds it at once; a release before Start does nothing, as op is still
 * null.
 */
#include "game/play/LoadScene.h"
#include "platform/core/ComponentRegistry.h"

#include "platform/core/SceneManager.h"

namespace Game {

BH_REGISTER_COMPONENT(LoadScene, (void)r)

void LoadScene::Start() {
    op = Engine::SceneManager::LoadSceneAsync(1);
    op->allowSceneActivation = false;
}

void LoadScene::AllowSceneActivation() {
    if (op) op->allowSceneActivation = true;
}

}  // namespace Game
