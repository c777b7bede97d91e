// Base of the state machines (FSM, ISM). The owner drives a machine: OnUpdate once per frame,
// OnDestroy when done.
#pragma once

#include "framework/core/State.h"

#include <memory>
#include <vector>

namespace Framework {

class StateMachine {
public:
    virtual ~StateMachine() = default;
    StateMachine(const StateMachine&) = delete;
    StateMachine& operator=(const StateMachine&) = delete;

    // --- Driving ---------------------------------------------------------------------------
    bool enabled() const { return m_Enabled; }                    // false suspends updates
    void SetEnabled(bool enabled) { m_Enabled = enabled; }
    virtual void OnUpdate() {}
    virtual void OnDestroy() {}

protected:
    StateMachine() = default;

    // Hooks run inside a HookScope. A state removed meanwhile is kept alive until the outermost
    // scope ends, so a hook may remove its own state or clear the machine and still return safely.
    class HookScope {
    public:
        explicit HookScope(StateMachine& machine) : m_Machine(machine) { ++m_Machine.m_HookDepth; }
        ~HookScope();
        HookScope(const HookScope&) = delete;
        HookScope& operator=(const HookScope&) = delete;
    private:
        StateMachine& m_Machine;
    };
    void Retire(std::unique_ptr<State> state);    // frees it now, or when the outermost scope ends

private:
    bool m_Enabled = true;
    int m_HookDepth = 0;
    std::vector<std::unique_ptr<State>> m_Retired;   // removed during a hook, freed after it
};

}  // namespace Framework
