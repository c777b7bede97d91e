// Scheduled calls of behaviours in game time (Behaviour::Invoke and friends use it).
#pragma once

#include "platform/core/Delegate.h"
#include "platform/core/Object.h"

#include <string>
#include <string_view>

namespace Engine {

class Behaviour;

class Invoker {
public:
    // interval <= 0: once. A method name is looked up when the call is due.
    static void Schedule(Behaviour* owner, std::string_view method, Delegate<void()> callback, float delay, float interval);
    static void Cancel(const Behaviour* owner);
    static void Cancel(const Behaviour* owner, std::string_view method);
    static bool IsScheduled(const Behaviour* owner);
    static bool IsScheduled(const Behaviour* owner, std::string_view method);
    static size_t PendingCount();

    static void RunDue();    // the frame loop: each due call once per frame, earliest first
    static void Reset();
};

}  // namespace Engine
