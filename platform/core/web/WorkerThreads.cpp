// The page runs on one thread.
#include "platform/core/WorkerThreads.h"

namespace Engine::WorkerThreads {

bool available() { return false; }

}  // namespace Engine::WorkerThreads
