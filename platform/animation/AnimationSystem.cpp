#include "platform/animation/AnimationSystem.h"
#include "platform/animation/Animation.h"
#include "platform/animation/Animator.h"
#include "platform/assets/Resources.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/Module.h"
#include "platform/core/Time.h"

#include <vector>

namespace Engine {

namespace {
struct State {
    std::vector<Animator*> animators;     // dense; Animator::m_ListIndex is the slot
    std::vector<Animation*> animations;   // dense; Animation::m_ListIndex is the slot
};
State& S() {
    static State s;
    return s;
}

template <class T>
void AddTo(std::vector<T*>& list, T* item, int& index) {
    if (index >= 0) return;
    index = static_cast<int>(list.size());
    list.push_back(item);
}

// Swaps the last item into the freed slot and returns it (its index is now `index`), or null.
template <class T>
T* RemoveFrom(std::vector<T*>& list, T* item, int& index) {
    if (index < 0 || static_cast<size_t>(index) >= list.size() || list[static_cast<size_t>(index)] != item) return nullptr;
    T* moved = list.back();
    list[static_cast<size_t>(index)] = moved;
    list.pop_back();
    index = -1;
    return moved == item ? nullptr : moved;
}

void Step() {
    State& s = S();
    const float scaled = Time::deltaTime(), unscaled = Time::unscaledDeltaTime();
    // Posing runs no user code, so the lists do not change during the pass.
    for (Animator* a : s.animators) a->Update(a->unscaledTime ? unscaled : scaled);
    for (Animation* a : s.animations) a->Update(scaled);
}

void Install(ModuleSetup& setup) {
    ComponentRegistry::Register<Animator>("Animator")
        .Field("controller", &Animator::controller)
        .Field("speed", &Animator::speed)
        .Field("unscaledTime", &Animator::unscaledTime);
    ComponentRegistry::Register<Animation>("Animation")
        .Field("clip", &Animation::clip)
        .Field("clips", &Animation::clips)
        .Field("playAutomatically", &Animation::playAutomatically);
    Resources::AddLoader(AnimationClip::Loader());
    Resources::AddLoader(AnimatorController::Loader());
    setup.AddHook(FrameStage::Animators, Delegate<void()>(&Step));
}
}  // namespace

const Module& AnimationModule() {
    static const Module m{"animation", {"core", "assets"}, "Animator, Animation; .anim clips and controllers; animators stage: posing",
                          &Install};
    return m;
}

size_t AnimationSystem::activeCount() { return S().animators.size() + S().animations.size(); }

void AnimationSystem::Add(Animator* a) { AddTo(S().animators, a, a->m_ListIndex); }
void AnimationSystem::Remove(Animator* a) {
    const int slot = a->m_ListIndex;
    if (Animator* moved = RemoveFrom(S().animators, a, a->m_ListIndex)) moved->m_ListIndex = slot;
}
void AnimationSystem::Add(Animation* a) { AddTo(S().animations, a, a->m_ListIndex); }
void AnimationSystem::Remove(Animation* a) {
    const int slot = a->m_ListIndex;
    if (Animation* moved = RemoveFrom(S().animations, a, a->m_ListIndex)) moved->m_ListIndex = slot;
}

}  // namespace Engine
