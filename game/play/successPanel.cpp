/*
 * Init prepares the platform and can be called again: what it found or built the first time is
 * kept. OnGetPosList then reads the standing places as they are at that moment. OnExplosion starts
 * a repeating timer, each tick of which runs OnExplosionBurst. That takes a firework from the
 * pool, places it over the platform and books its return with a delayed call.
 */
#include "game/play/successPanel.h"

#include "framework/core/TimerSystem.h"
#include "game/screens/CommonFunction.h"
#include "game/services/PhonePluginHelper.h"
#include "platform/assets/Resources.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Instantiate.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/physics/CapsuleCollider.h"

namespace Game {

using namespace Engine;

BH_REGISTER_COMPONENT(successPanel, r.Inherits<cubePanel>())

namespace {
GameObject* MakeExplosion() {
    GameObject* original = Resources::Load<GameObject>("explosion");
    if (!original) {
        Debug::LogError("The template \"explosion\" is missing from the resources.");
        return nullptr;
    }
    return Instantiate(original);
}
}  // namespace

// Unlike a cube platform it is not sunk: it stands where the level layout put it.
void successPanel::Init() {
    myTransform = transform();
    if (!posTransform) posTransform = transform()->Find("0/pos");
    if (!myCapsuleCollider) myCapsuleCollider = GetComponent<CapsuleCollider>();
    // Done on every Init, not only the first, so a collider switched off in between works again.
    if (CapsuleCollider* collider = myCapsuleCollider.Get()) collider->SetEnabled(true);
    if (!explosionPool)
        explosionPool.emplace(&MakeExplosion, Framework::ObjectPool<GameObject>::Callback{},
                              [](GameObject* explosion) { explosion->SetActive(true); },
                              [](GameObject* explosion) { explosion->SetActive(false); });
}

std::vector<Vector3> successPanel::OnGetPosList(int count) const {
    std::vector<Vector3> spots;
    OnGetPosList(count, spots);
    return spots;
}

// Clears `spots` first and may return fewer than asked: count 10 with 6 places gives 6 positions,
// and no places object gives none. Callers should go by the size of the result.
void successPanel::OnGetPosList(int count, std::vector<Vector3>& spots) const {
    spots.clear();
    Transform* places = posTransform.Get();
    if (!places) return;
    for (int i = 0; i < count && i < places->childCount(); ++i) spots.push_back(places->GetChild(i)->position());
}

void successPanel::OnExplosion() {
    explosionTimerObject.Stop();   // a series still running from before gives way
    // With no start delay the bursts fall at 0, 1, 2, 3 and 4 s. The first goes back at 5 s, so
    // all five are out together for the last second before that.
    explosionTimerObject = Framework::TimerSystem::Start([self = Ref<successPanel>(this)](const std::any&) {
        if (successPanel* panel = self.Get()) panel->OnExplosionBurst();
    }, false, 0.f, kExplosionInterval, kExplosions, {});
}

void successPanel::OnExplosionBurst() {
    // Comes before the pool is asked, so a burst vibrates even when no firework can be had.
    PhonePluginHelper::instance().OnVibrate(5, -1, 0);
    GameObject* explosion = explosionPool ? explosionPool->Get() : nullptr;
    if (!explosion) return;
    explosion->transform()->SetParent(transform(), true);
    const float x = Random::Range(-4.f, 4.f);
    const float y = Random::Range(6.f, 8.f);
    const float z = Random::Range(2.f, 10.f);
    // Set after SetParent because the numbers are in the platform's space: up to 4 to either side,
    // 6 to 8 up and 2 to 10 along its z axis.
    explosion->transform()->SetLocalPosition({x, y, z});
    // This call cannot be cancelled, so it holds Refs instead of raw pointers and does nothing if
    // the platform is gone by then.
    CommonFunction::instance().DeleayToFunction([self = Ref<successPanel>(this), back = Ref<GameObject>(explosion)] {
        successPanel* panel = self.Get();
        if (panel && panel->explosionPool) panel->explosionPool->Remove(back.Get());
    }, kExplosionLife);
}

}  // namespace Game
