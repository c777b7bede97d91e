/*
 * Init can run many times on one piece: the first call collects its children, and each call then
 * picks a variant, a place and a turn anew.
 */
#include "game/play/rocks.h"
#include "platform/core/ComponentRegistry.h"

#include "platform/core/Random.h"
#include "platform/render/MeshRenderer.h"

namespace Game {

using namespace Engine;

BH_REGISTER_COMPONENT(rocks, (void)r)

void rocks::Init(Vector3 pos, const std::shared_ptr<Material>& /*targetMaterial*/) {
    if (!myTransform) myTransform = transform();
    // The filled list marks the lookup as done, so a later Init does not append the same children
    // twice.
    if (gameObjects.empty()) {
        for (MeshRenderer* r : gameObject()->GetComponentsInChildren<MeshRenderer>(true)) meshRenderers.emplace_back(r);
        for (Transform* child : myTransform->children()) gameObjects.emplace_back(child->gameObject());
    }
    // An earlier Init may have left another variant showing, so all go off before one comes on.
    for (auto& variant : gameObjects)
        if (variant) variant->SetActive(false);
    const int index = Random::Range(0, static_cast<int>(gameObjects.size()));
    if (index < static_cast<int>(gameObjects.size()) && gameObjects[index]) gameObjects[index]->SetActive(true);
    myTransform->SetPosition(pos);
    myTransform->SetLocalEulerAngles({0.f, Random::Range(0.f, 360.f), 0.f});
}

}  // namespace Game
