// A machine of states that are all active at once: each is entered as soon as it is added, and
// all are updated together in the order they were added.
#pragma once

#include "framework/core/StateKind.h"
#include "framework/core/StateMachine.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Framework {

class ISM : public StateMachine {
public:
    static constexpr std::string_view LOG_STATE = "Can't find out state:{0}.";

    ISM() = default;
    ~ISM() override;   // states still registered get their OnDestroy

    // --- Registry --------------------------------------------------------------------------
    // The state of that name if there is one; otherwise a new one of `kind`, registered,
    // initialised (OnInit) and entered (OnEnter) at once.
    State* Add(const std::string& name, StateKind kind);
    template <class T> State* Add(const std::string& name) { return Add(name, StateKind::Of<T>()); }
    State* Get(std::string_view name) const;            // nullptr when absent, silently
    void Remove(std::string_view name);                 // OnDestroy; an unknown name logs LOG_STATE
    void Clear();                                       // OnDestroy on all, in the order added; no OnExit
    size_t count() const { return m_StateMap.size(); }

    // --- Driving ---------------------------------------------------------------------------
    // Every state's OnUpdate, in the order added, while enabled. A state added meanwhile is first
    // updated next time; one removed meanwhile is skipped.
    void OnUpdate() override;
    void OnDestroy() override { Clear(); }

private:
    std::map<std::string, std::unique_ptr<State>, std::less<>> m_StateMap;   // owns the states
    std::vector<State*> m_StateList;   // the same states in the order added; nullptr = removed during an update
    int m_Updating = 0;                // OnUpdate passes under way
};

}  // namespace Framework
