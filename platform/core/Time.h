// Game clock. The frame loop advances it; everything reads it.
#pragma once

#include <cstdint>

namespace Engine {

class Time {
public:
    // --- Per frame -------------------------------------------------------------------------
    static float deltaTime();              // scaled by timeScale; fixedDeltaTime inside FixedUpdate
    static float unscaledDeltaTime();
    static float time();                   // scaled seconds since start (fixed time inside FixedUpdate)
    static float unscaledTime();
    static float realtimeSinceStartup();   // wall clock for hosts that run in real time; unscaled game time headless
    static int64_t frameCount();

    // --- Settings --------------------------------------------------------------------------
    static float timeScale();
    static void SetTimeScale(float scale);  // negative values are taken as 0
    static float fixedDeltaTime();          // 0.02 s by default
    static void SetFixedDeltaTime(float seconds);
    static float maximumDeltaTime();        // a longer frame is cut to this (1/3 s)
    static bool inFixedTimeStep();

    // --- Frame loop only -------------------------------------------------------------------
    static void Reset();
    static void BeginFrame(float unscaledDelta, double realtime);
    static void BeginFixedStep();
    static void EndFixedStep();
    static bool NextFixedStepDue();         // true while the fixed clock lags the frame clock
};

}  // namespace Engine
