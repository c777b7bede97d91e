// Shows one random child of its object when it first runs; templates carry it, no code calls it.
#pragma once

#include "platform/core/Behaviour.h"

namespace Game {

class randomAnimal : public Engine::Behaviour {
protected:
    void Start() override;
};

}  // namespace Game
