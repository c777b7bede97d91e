/*
 * Holds the lists of active animation components and steps them once per frame. Components add and
 * remove themselves through AnimationSystem, and each stores its own list slot. Installing the
 * module registers the component types and asset loaders and hooks the step into the animators
 * stage.
 */
#include "platform/animation/AnimationSystem.h"
#include "platform/animation/Animation.h"
#include "platform/animation/Animator.h"
#include "platform/assets/Resources.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/DenseList.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/Module.h"
#include "platform/core/Time.h"

#include <vector>

namespace Engine {

namespace {
struct State {
    DenseList<Animator> animators;     // Animator::m_ListIndex is the slot
    DenseList<Animation> animations;   // Animation::m_ListIndex is the slot
};
State& S() {
    static State s;
    return s;
}

void Step() {
    State& s = S();
    const float scaled = Time::deltaTime(), unscaled = Time::unscaledDeltaTime();
    // Posing runs no user code, so the lists do not change during the pass.
    for (Animator* a : s.animators.items()) a->Update(a->unscaledTime ? unscaled : scaled);
    for (Animation* a : s.animations.items()) a->Update(scaled);
}

void Install(ModuleSetup& setup) {
    // The strings name the serialized fields, so changing one breaks data saved under the old
    // name.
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

// Counts listed components, not playing clips: an enabled Animation counts even when it is
// stopped.
size_t AnimationSystem::activeCount() { return S().animators.size() + S().animations.size(); }

void AnimationSystem::Add(Animator* a) { S().animators.Add(a, a->m_ListIndex); }
void AnimationSystem::Remove(Animator* a) { S().animators.Remove(a->m_ListIndex); }
void AnimationSystem::Add(Animation* a) { S().animations.Add(a, a->m_ListIndex); }
// Animation calls this from both OnDisable and its destructor, so removing one that has already
// left the list must stay harmless.
void AnimationSystem::Remove(Animation* a) { S().animations.Remove(a->m_ListIndex); }

}  // namespace Engine
