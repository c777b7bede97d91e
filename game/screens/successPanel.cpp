#include "game/screens/successPanel.h"
#include "platform/core/ComponentRegistry.h"

#include "platform/physics/CapsuleCollider.h"

namespace Game {

BH_REGISTER_COMPONENT(successPanel, r.Inherits<cubePanel>())

// Play needs the places and a platform ready to be reached; the explosions come with the screens.
// Unlike a cube platform it is not sunk: it stands where the level layout put it.
void successPanel::Init() {
    myTransform = transform();
    if (!posTransform) posTransform = transform()->Find("0/pos");
    if (!myCapsuleCollider) myCapsuleCollider = GetComponent<Engine::CapsuleCollider>();
    if (Engine::CapsuleCollider* collider = myCapsuleCollider.Get()) collider->SetEnabled(true);
}

std::vector<Engine::Vector3> successPanel::OnGetPosList(int count) const {
    std::vector<Engine::Vector3> spots;
    Engine::Transform* places = posTransform.Get();
    if (!places) return spots;
    for (int i = 0; i < count && i < places->childCount(); ++i) spots.push_back(places->GetChild(i)->position());
    return spots;
}

void successPanel::OnExplosion() {}

}  // namespace Game
