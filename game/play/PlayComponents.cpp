/*
 * Makes the gameplay components available by name and tells the screens where to get the play
 * session, passing the address of GameSession rather than a session.
 */
#include "game/play/PlayComponents.h"

#include "game/play/GameSession.h"
#include "game/screens/PlaySession.h"
#include "game/screens/ScreenComponents.h"
#include "platform/core/ComponentRegistry.h"

namespace Game {

void RegisterPlayComponents() {
    RegisterScreenComponents();
    PlaySession::SetSource(&GameSession);
    // A linker may drop a library's object file that nothing refers to, and its registration with
    // it, so each new component needs a line here.
    BH_LINK_COMPONENT(AnnulusQuad);
    BH_LINK_COMPONENT(Bridge);
    BH_LINK_COMPONENT(CameraController);
    BH_LINK_COMPONENT(Collide);
    BH_LINK_COMPONENT(ControlHandler);
    BH_LINK_COMPONENT(GameManager);
    BH_LINK_COMPONENT(LoadScene);
    BH_LINK_COMPONENT(Main);
    BH_LINK_COMPONENT(PlayerController);
    BH_LINK_COMPONENT(Test);
    BH_LINK_COMPONENT(animals);
    BH_LINK_COMPONENT(cubePanel);
    BH_LINK_COMPONENT(plants);
    BH_LINK_COMPONENT(randomAnimal);
    BH_LINK_COMPONENT(rocks);
    BH_LINK_COMPONENT(successPanel);
    BH_LINK_COMPONENT(testRotate);
}

}  // namespace Game
