#include "game/play/PlayComponents.h"

#include "framework/content/ContentComponents.h"
#include "platform/core/ComponentRegistry.h"

namespace Game {

void RegisterPlayComponents() {
    // Play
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
    BH_LINK_COMPONENT(testRotate);
    // Screens and services that templates carry
    BH_LINK_COMPONENT(successPanel);
    BH_LINK_COMPONENT(textEffect);
    Framework::RegisterContentComponents();
    BH_LINK_COMPONENT(SoundManager);
}

}  // namespace Game
