// Which thread is the main one: the thread that first ran the frame loop (or called Bind).
#pragma once

namespace Engine::MainThread {
void Bind();          // makes the calling thread the main thread
bool IsCurrent();     // true on the main thread, and before any thread was bound
}
