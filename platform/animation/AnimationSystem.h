// Steps every active Animator and Animation once a frame, in FrameStage::Animators, by the frame's
// delta time (unscaled for animators that ask). Also registers the animation components and the
// .anim and .controller asset kinds (AnimationModule).
#pragma once

#include <cstddef>

namespace Engine {

class Animator;
class Animation;
struct Module;

class AnimationSystem {
public:
    static size_t activeCount();           // animators and animations being stepped

    // --- For the components ------------------------------------------------------------------
    static void Add(Animator* animator);
    static void Remove(Animator* animator);
    static void Add(Animation* animation);
    static void Remove(Animation* animation);
};

// Registers the animation components and asset kinds and steps them (platform/host/Engine.h).
const Module& AnimationModule();

}  // namespace Engine
