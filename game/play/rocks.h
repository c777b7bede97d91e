// Scenery in the water beside the path: shows one random variant of its four children.
#pragma once

#include "platform/core/Behaviour.h"

#include <memory>
#include <vector>

namespace Engine {
class Material;
class MeshRenderer;
}  // namespace Engine

namespace Game {

class rocks : public Engine::Behaviour {
public:
    // Puts the rock at world `pos`, turned at random. The material is accepted and not applied:
    // each variant keeps its own.
    void Init(Engine::Vector3 pos, const std::shared_ptr<Engine::Material>& targetMaterial);

private:
    Engine::Ref<Engine::Transform> myTransform;
    std::vector<Engine::Ref<Engine::MeshRenderer>> meshRenderers;   // of the piece and its children
    std::vector<Engine::Ref<Engine::GameObject>> gameObjects;       // the variants, in child order
};

}  // namespace Game
