/*
 * Installs the components of play by name in one function, screens first, and gives the screens a
 * way to reach the game manager without including its header.
 */
#include "game/play/PlayComponents.h"

#include "game/play/GameSession.h"
#include "game/screens/PlaySession.h"
#include "game/screens/ScreenComponents.h"
#include "platform/core/ComponentRegistry.h"

namespace Game {

void RegisterPlayComponents() {
    RegisterScreenComponents();
    // Passes the function's address, not a session, so this line itself does not call
    // GameManager::instance().
    PlaySession::SetSource(&GameSession);
    BH_INSTALL_COMPONENT(AnnulusQuad);
    BH_INSTALL_COMPONENT(Bridge);
    BH_INSTALL_COMPONENT(CameraController);
    BH_INSTALL_COMPONENT(Collide);
    BH_INSTALL_COMPONENT(ControlHandler);
    BH_INSTALL_COMPONENT(GameManager);
    BH_INSTALL_COMPONENT(LoadScene);
    BH_INSTALL_COMPONENT(Main);
    BH_INSTALL_COMPONENT(PlayerController);
    BH_INSTALL_COMPONENT(Test);
    BH_INSTALL_COMPONENT(animals);
    BH_INSTALL_COMPONENT(cubePanel);
    BH_INSTALL_COMPONENT(plants);
    BH_INSTALL_COMPONENT(randomAnimal);
    BH_INSTALL_COMPONENT(rocks);
    BH_INSTALL_COMPONENT(successPanel);
    BH_INSTALL_COMPONENT(testRotate);
}

}  // namespace Game
