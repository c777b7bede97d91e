// The framework's "callback taking one object": what timers call and what the dispatcher runs.
// The argument is whatever the caller handed over (std::any, empty for none).
#pragma once

#include "platform/core/Delegate.h"

#include <any>

namespace Framework {

using ObjectCallback = Engine::Delegate<void(const std::any&)>;

}  // namespace Framework
