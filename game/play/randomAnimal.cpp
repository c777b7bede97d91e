/*
 * Start hides every direct child, then switches one back on by a random index.
 */
#include "game/play/randomAnimal.h"
#include "platform/core/ComponentRegistry.h"

#include "platform/core/Random.h"

namespace Game {

BH_REGISTER_COMPONENT(randomAnimal, (void)r)

void randomAnimal::Start() {
    Engine::Transform* self = transform();
    for (Engine::Transform* child : self->children()) child->gameObject()->SetActive(false);
    const int index = Engine::Random::Range(0, self->childCount());
    // With no children an index of 0 fails 0 < 0, so GetChild is not called.
    if (index < self->childCount()) self->GetChild(index)->gameObject()->SetActive(true);
}

}  // namespace Game
