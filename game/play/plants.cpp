/*
 * Readies a plant for a platform: one child is shown, the rest are hidden. The children are
 * gathered at the first call only, so Init can be repeated on a reused plant.
 */
#include "game/play/plants.h"
#include "platform/core/ComponentRegistry.h"

#include "platform/core/Random.h"

namespace Game {

using namespace Engine;

BH_REGISTER_COMPONENT(plants, (void)r)

void plants::Init(Transform* parent, Vector3 pos) {
    if (!myTransform) myTransform = transform();
    if (gameObjects.empty())
        for (Transform* child : myTransform->children()) gameObjects.emplace_back(child->gameObject());
    for (auto& variant : gameObjects)
        if (variant) variant->SetActive(false);
    const int index = Random::Range(0, static_cast<int>(gameObjects.size()));
    if (index < static_cast<int>(gameObjects.size()) && gameObjects[index]) gameObjects[index]->SetActive(true);

    // Sized while detached, then attached with its world size kept; the local position comes last,
    // since attaching recalculates it.
    myTransform->SetParent(nullptr, true);
    myTransform->SetLocalScale(Vectors::one);
    myTransform->SetParent(parent, true);
    myTransform->SetLocalPosition(pos);
    myTransform->SetLocalEulerAngles({0.f, Random::Range(0.f, 360.f), 0.f});
}

}  // namespace Game
