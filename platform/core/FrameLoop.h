// The frame loop. One Step is one frame, in this order:
//   input → fixed steps (FixedUpdate, physics hooks) → Start → Update → coroutines → invokes →
//   tweens → animators → LateUpdate → post-late hooks (audio) → render (3D, UI, GUI) →
//   end-of-frame coroutines → deferred destruction.
// Engine modules plug into the stages with hooks (platform/core/FrameStages.h names the stages and
// the orders); behaviours are called in creation order.
#pragma once

#include "platform/core/Delegate.h"
#include "platform/core/FrameStages.h"

#include <cstdint>

namespace Engine {

class Behaviour;

// The parts of a frame that behaviours fill, for a profiler to time (the hook stages it brackets
// with hooks of its own).
enum class FramePart : uint8_t { FixedUpdate, Start, Update, Coroutines, Invokes, LateUpdate, Count };
struct FrameProbe {
    void (*begin)(FramePart) = nullptr;
    void (*end)(FramePart) = nullptr;
};

class FrameLoop {
public:
    // --- Stepping --------------------------------------------------------------------------
    static void Step(float unscaledDeltaTime, double realtime = -1.0);   // realtime < 0: unscaled game time
    static bool inFrame();

    // --- Hooks -----------------------------------------------------------------------------
    // Returns an id for RemoveHook. Lower order runs first within a stage, then the earlier added.
    // A hook added while its stage runs waits for the next pass; one removed is skipped at once.
    static uint64_t AddHook(FrameStage stage, Delegate<void()> hook, int order = HookOrder::Default);
    static void RemoveHook(uint64_t id);

    // --- Timing ------------------------------------------------------------------------------
    static void SetProbe(FrameProbe probe);               // one at a time; {} removes it

    // --- For modules -----------------------------------------------------------------------
    static void CallOnGUI();                              // the GUI render hook calls OnGUI of active behaviours
    static bool HasOnGUI();                               // some active behaviour has an OnGUI to call
    static size_t behaviourCount();
    static void ScheduleDestroy(class Object* object, float delay);

    // Clears every scene, behaviour, coroutine and invoke, and the clock (tests, hosts). Hooks stay;
    // modules with state of their own (physics world, tweens) clear it in onReset.
    static void Reset();
    static Event<>& onReset();

private:
    friend class Behaviour;
    friend class Component;
    static void Register(Behaviour* b);
    static void Unregister(Behaviour* b);
    static void QueueStart(Behaviour* b);
    static void RunStarts();
    static void CompactBehaviours();
};

}  // namespace Engine
