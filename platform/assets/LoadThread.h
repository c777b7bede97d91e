// The engine's loading thread: reads and decompresses bundle files off the main thread. Work runs
// there in the order posted; each piece's main-thread step runs in the frame loop afterwards, within
// a time budget per frame, so building many assets spreads over frames instead of stalling one.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>

namespace Engine {

class AsyncOperation;
class ModuleSetup;

class LoadThread {
public:
    using Clock = std::chrono::steady_clock;
    // A main-thread step: does what it can before the deadline; true once it is finished (it runs
    // again next frame otherwise). It always runs at least once per frame, whatever the budget.
    using Step = std::function<bool(Clock::time_point deadline)>;

    struct Progress {
        std::atomic<float> value{0.f};   // the work's share done, 0 to 1, written by the thread
    };

    // --- Module (main thread) ---------------------------------------------------------------
    static void Install(ModuleSetup& setup);   // starts the thread; its frame hook goes through `setup`
    static void Shutdown();                    // joins the thread; work not done and steps not run are dropped
    static bool installed();

    // --- Posting (main thread) ---------------------------------------------------------------
    // `work` runs on the loading thread (on the main thread at the next frame when the module is
    // not installed, or the platform runs no worker threads); then `step` runs on the main thread. While the work runs, `operation`'s
    // progress follows `progress` scaled by `share` (the rest is the step's to report).
    static void Post(std::function<void()> work, Step step, std::shared_ptr<AsyncOperation> operation = {},
                     std::shared_ptr<Progress> progress = {}, float share = 0.9f);

    static constexpr std::chrono::microseconds FRAME_BUDGET{1000};   // main-thread steps per frame
    static void RunMainThreadSteps();                                // the frame hook; tests may call it
};

}  // namespace Engine
