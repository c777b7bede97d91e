// Whether the engine's worker threads run on this platform. The browser build is single-threaded
// (a page served over plain http, as to a phone on the same network, gets no shared memory), so
// the engine's threads take their main-thread forms there: the loading thread's work runs in the
// frame loop, timers and sockets tick on the browser's own events.
#pragma once

namespace Engine::WorkerThreads {

bool available();

}  // namespace Engine::WorkerThreads
