// A state of a state machine. Subclasses override the hooks; the machine creates states from their
// kind (StateKind) and calls the hooks, so a state never outlives or changes hands between machines.
#pragma once

#include <string>

namespace Framework {

class StateMachine;

class State {
public:
    virtual ~State() = default;
    State(const State&) = delete;
    State& operator=(const State&) = delete;

    // --- Identity --------------------------------------------------------------------------
    StateMachine* stateMachine() const { return m_StateMachine; }   // the owning machine
    const std::string& name() const { return m_Name; }               // its key in the machine
    void Init(StateMachine* stateMachine, std::string name);        // stores both, then OnInit

    // --- Hooks (all empty in the base but OnCondition) -------------------------------------
    virtual void OnInit() {}       // once, after Init
    virtual void OnEnter() {}      // the state becomes current (FSM) or active (ISM)
    virtual void OnExit() {}       // the state stops being current (FSM only)
    virtual void OnUpdate() {}     // each machine update while current or active
    virtual void OnDestroy() {}    // removed, or the machine cleared
    // Whether the machine may move from this state to `nextName`; by default anywhere but itself.
    virtual bool OnCondition(const std::string& nextName) { return nextName != m_Name; }

protected:
    State() = default;

private:
    StateMachine* m_StateMachine = nullptr;
    std::string m_Name;
};

}  // namespace Framework
