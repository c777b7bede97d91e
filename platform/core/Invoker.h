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
    // --- Scheduling ------------------------------------------------------------------------
    // interval <= 0: once. A method name is looked up when the call is due.
    static void Schedule(Behaviour* owner, std::string_view method, Delegate<void()> callback, float delay, float interval);
    static void Cancel(const Behaviour* owner);                                   // every call of the owner
    static void Cancel(const Behaviour* owner, std::string_view method);          // calls by that name
    static void Cancel(const Behaviour* owner, const Delegate<void()>& callback); // calls of an equal delegate

    // --- Queries ---------------------------------------------------------------------------
    static bool IsScheduled(const Behaviour* owner);
    static bool IsScheduled(const Behaviour* owner, std::string_view method);
    static bool IsScheduled(const Behaviour* owner, const Delegate<void()>& callback);
    static size_t PendingCount();
    // Room for `count` more pending calls than are pending now, so scheduling them allocates nothing.
    static void Reserve(size_t count);

    // --- Frame loop ------------------------------------------------------------------------
    // Each due call once per frame, earliest first. A call waits while its object is inactive; a
    // repeating call that fell more than one interval behind goes on one interval from now
    // instead of catching up in a burst.
    static void RunDue();
    static void Reset();
};

}  // namespace Engine
