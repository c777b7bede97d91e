// The root of the component singletons and the main-thread dispatcher.
// Its object survives scene changes (so does every component singleton under it); it hosts the
// frame-stepped tasks of plain-object subsystems; and any thread may hand it a callback that the
// main thread runs in Core's per-frame step, first in first out.
//
//   Framework::Core::Invoke([](const std::any& arg) { ... }, std::any(42));   // from any thread
#pragma once

#include "framework/core/MonoSingleton.h"
#include "framework/core/ObjectCallback.h"

#include <any>

namespace Framework {

class Core : public MonoSingleton<Core> {
public:
    // One queued call.
    struct InvokeObject {
        ObjectCallback callback;
        std::any arg;                 // empty for none
    };

    // --- Dispatcher (any thread) -----------------------------------------------------------
    // Queues `callback(arg)` for the main thread. False, and nothing queued, while no Core exists
    // (before the first one is made, after it is destroyed). An empty callback is accepted and
    // dropped.
    static bool Invoke(ObjectCallback callback, std::any arg = {});

    // --- Task host (main thread) -----------------------------------------------------------
    // Coroutines of plain-object subsystems (bundle loads, downloads, pings, requests) run on
    // Core and stop when its object is destroyed.
    static Engine::CoroutineHandle StartTask(Engine::Coroutine task);
    static void StopTask(Engine::CoroutineHandle task);

    // --- Per-frame step --------------------------------------------------------------------
    // Runs queued calls oldest first until the queue is empty, each while holding the queue's
    // lock (re-entrant: a call may queue another, which runs in the same step). A call that
    // throws leaves the step; the lock is released, the frame loop logs the exception and the
    // calls behind it run next frame.
    void Update() override;

protected:
    void Awake() override;       // base step, keep-alive, creates the queue
    void OnDestroy() override;   // drops the queue; calls still in it never run
};

}  // namespace Framework
