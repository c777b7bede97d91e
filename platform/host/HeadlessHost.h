// Runs the whole frame loop without a window or sound: a fixed step per frame, as fast as it can.
// "Three seconds later" is exactly 180 frames at the default 1/60 s, and takes milliseconds.
#pragma once

#include "platform/host/Engine.h"
#include "platform/host/QuitSignals.h"
#include "platform/math/Vector.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace Engine {

class HeadlessHost {
public:
    struct Options {
        float fixedDeltaTime = 1.f / 60.f;   // game clock step per frame
        int width = 540;
        int height = 960;
        bool resetWorld = true;              // start from an empty world (and leave one behind)
        std::vector<const Module*> modules;  // modules above the engine (framework, game), started after its own
        bool quitOnSignals = false;          // SIGINT and SIGTERM ask the application to quit (a program's host)
        std::vector<std::string_view> leaveOut;   // engine modules not installed (StartOptions::leaveOut)
    };

    HeadlessHost();
    explicit HeadlessHost(Options options);
    ~HeadlessHost();
    HeadlessHost(const HeadlessHost&) = delete;
    HeadlessHost& operator=(const HeadlessHost&) = delete;

    // --- Stepping --------------------------------------------------------------------------
    void Step(int frames = 1);
    void RunFor(float seconds);                                  // unscaled game seconds, rounded up to whole frames
    bool RunUntil(const std::function<bool()>& done, int maxFrames);   // false if maxFrames ran out
    int64_t framesRun() const { return m_Frames; }
    float fixedDeltaTime() const { return m_Options.fixedDeltaTime; }

    // --- Input, applied at the start of the next frame ---------------------------------------
    void Press(Vector2 pixels);        // touch down (finger 0) and mouse button 0 down
    void Release(Vector2 pixels);
    void Tap(Vector2 pixels);          // press this frame, release the next
    void Key(std::string_view name);   // press this frame, release the next

private:
    Options m_Options;
    EngineRun m_Engine;
    std::optional<QuitSignals> m_Signals;
    int64_t m_Frames = 0;
};

}  // namespace Engine
