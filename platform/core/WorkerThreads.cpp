/*
 * Answers yes as a constant, without probing the machine.
 */
#include "platform/core/WorkerThreads.h"

namespace Engine::WorkerThreads {

bool available() { return true; }

}  // namespace Engine::WorkerThreads
