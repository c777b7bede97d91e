// Finite state machine: named states of which at most one is current. Moving to another state asks
// the current one for consent (OnCondition), runs its OnExit and the new one's OnEnter, and
// remembers the state it left.
#pragma once

#include "framework/core/StateKind.h"
#include "framework/core/StateMachine.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace Framework {

class FSM : public StateMachine {
public:
    static constexpr std::string_view LOG_GET = "Can't find out state:{0}.";

    FSM() = default;
    ~FSM() override;   // states still registered get their OnDestroy

    // --- Registry --------------------------------------------------------------------------
    // The state of that name if there is one; otherwise a new one of `kind`, registered and
    // initialised (OnInit) but not entered.
    State* Add(const std::string& name, StateKind kind);
    template <class T> State* Add(const std::string& name) { return Add(name, StateKind::Of<T>()); }
    State* Get(std::string_view name) const;            // nullptr when absent, silently
    void Remove(std::string_view name);                 // OnDestroy; an unknown name logs LOG_GET
    void Clear();                                       // OnDestroy on all; no current, no last state

    // --- Transitions -----------------------------------------------------------------------
    // Makes the state current without consent or OnExit of the old one; lastState becomes none.
    void Init(std::string_view name);                   // an unknown name logs LOG_GET
    // False for an unknown name (silently) or when the current state refuses; true once entered.
    bool Enter(std::string_view name);
    State* state() const { return m_State; }            // current, or nullptr
    State* lastState() const { return m_LastState; }    // current before the last Enter, or nullptr

    // --- Driving ---------------------------------------------------------------------------
    void OnUpdate() override;                           // the current state's, while enabled
    void OnDestroy() override { Clear(); }

private:
    std::map<std::string, std::unique_ptr<State>, std::less<>> m_StateMap;   // by exact name
    State* m_State = nullptr;
    State* m_LastState = nullptr;
};

}  // namespace Framework
