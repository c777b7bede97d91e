#include "game/play/cubePanel.h"
#include "platform/core/ComponentRegistry.h"

#include "game/play/animals.h"
#include "platform/core/Random.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/tween/Tweens.h"

namespace Game {

using namespace Engine;

BH_REGISTER_COMPONENT(cubePanel, (void)r)

void cubePanel::Init() {
    myTransform = transform();
    myAnimals = nullptr;
    for (Tween& t : tweeners) t.Kill();
    tweeners.clear();
    tweeners.reserve(3);   // the rise and the two idle motions: starting the idle in play allocates nothing
    const Vector3 p = myTransform->position();
    myTransform->SetPosition({p.x, -5.f, p.z});
    if (!myCapsuleCollider) myCapsuleCollider = GetComponent<CapsuleCollider>();
    if (CapsuleCollider* collider = myCapsuleCollider.Get()) collider->SetEnabled(true);
}

void cubePanel::OnMoveUp() {
    if (!myTransform) myTransform = transform();
    // The rise is kept with the idle tweens, so a platform reset while rising never starts to
    // bob at the bottom of the water.
    tweeners.push_back(Tweens::LocalMoveY(myTransform.Get(), preOffestY, 0.5f)->OnComplete([this] { StartIdle(); }));
}

void cubePanel::StartIdle() {
    Transform* t = myTransform.Get();
    if (!t) return;
    const float r = Random::Range(0.f, 0.1f);
    const Vector3 p = t->position();
    t->SetPosition({p.x, preOffestY - r, p.z});
    const float a = Random::Range(-2.f, 2.f);
    const float b = Random::Range(-2.f, 2.f);
    t->SetLocalEulerAngles({a, 45.f, b});
    tweeners.push_back(Tweens::LocalRotate(t, {-a, 45.f, -b}, 3.f, RotateMode::Shortest)
                           ->SetLoops(-1, LoopType::Yoyo)
                           ->SetEase(Ease::InOutSine));
    tweeners.push_back(Tweens::LocalMoveY(t, preOffestY + r, 3.f)->SetLoops(-1, LoopType::Yoyo)->SetEase(Ease::InOutSine));
}

void cubePanel::OnCloseCollide() {
    if (CapsuleCollider* collider = myCapsuleCollider.Get()) collider->SetEnabled(false);
}

void cubePanel::OnAddAnimals(animals* animal) { myAnimals = animal; }

animals* cubePanel::OnGetMyAnimals() const { return myAnimals.Get(); }

}  // namespace Game
