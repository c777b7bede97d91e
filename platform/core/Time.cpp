/*
 * Holds the frame clock and the fixed-step clock in one static record. BeginFrame moves the frame
 * clock on; the loop then runs BeginFixedStep and EndFixedStep while NextFixedStepDue is true, and
 * between those two calls the delta and time getters answer with fixed values.
 */
#include "platform/core/Time.h"

#include <algorithm>

namespace Engine {

namespace {
struct Clock {
    double time = 0, unscaledTime = 0, fixedTime = 0, realtime = 0;
    float delta = 0, unscaledDelta = 0, timeScale = 1, fixedDelta = 0.02f, maxDelta = 1.f / 3.f;
    int64_t frames = 0;
    bool inFixed = false;
};
Clock s;
}  // namespace

float Time::deltaTime() { return s.inFixed ? s.fixedDelta : s.delta; }
float Time::unscaledDeltaTime() { return s.inFixed ? s.fixedDelta : s.unscaledDelta; }
float Time::time() { return static_cast<float>(s.inFixed ? s.fixedTime : s.time); }
float Time::unscaledTime() { return static_cast<float>(s.unscaledTime); }
float Time::realtimeSinceStartup() { return static_cast<float>(s.realtime); }
int64_t Time::frameCount() { return s.frames; }
float Time::timeScale() { return s.timeScale; }
void Time::SetTimeScale(float scale) { s.timeScale = std::max(0.f, scale); }
float Time::fixedDeltaTime() { return s.fixedDelta; }
// The floor keeps the step above zero; with a zero step the fixed clock could never catch up.
void Time::SetFixedDeltaTime(float seconds) { s.fixedDelta = std::max(0.0001f, seconds); }
float Time::maximumDeltaTime() { return s.maxDelta; }
bool Time::inFixedTimeStep() { return s.inFixed; }

void Time::Reset() { s = Clock{}; }

void Time::BeginFrame(float unscaledDelta, double realtime) {
    // A 2 s stall counts as 1/3 s, which from level clocks at the defaults means 16 fixed steps
    // instead of about 100.
    unscaledDelta = std::clamp(unscaledDelta, 0.f, s.maxDelta);
    s.unscaledDelta = unscaledDelta;
    s.delta = unscaledDelta * s.timeScale;
    s.unscaledTime += unscaledDelta;
    s.time += s.delta;
    s.realtime = realtime;
    ++s.frames;
}

// The small tolerance stops rounding in the summed times from delaying a step that is just due.
bool Time::NextFixedStepDue() { return s.fixedTime + s.fixedDelta <= s.time + 1e-9; }
void Time::BeginFixedStep() { s.fixedTime += s.fixedDelta; s.inFixed = true; }
void Time::EndFixedStep() { s.inFixed = false; }

}  // namespace Engine
