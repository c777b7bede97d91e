// Scenery on a platform: shows one random variant of its nineteen children.
#pragma once

#include "platform/core/Behaviour.h"

#include <vector>

namespace Game {

class plants : public Engine::Behaviour {
public:
    // Puts the plant on `parent` at local `pos`, natural size whatever the parent's scale, turned at random.
    void Init(Engine::Transform* parent, Engine::Vector3 pos);

private:
    Engine::Ref<Engine::Transform> myTransform;
    std::vector<Engine::Ref<Engine::GameObject>> gameObjects;   // the variants, in child order
};

}  // namespace Game
