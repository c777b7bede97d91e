/*
 * Owns named states and moves control between them, calling their hooks along the way. Hooks may
 * call back into the machine, so the registry and the current and last pointers are brought up to
 * date before most hooks run, and are looked up again afterwards. Removed states are handed to
 * Retire instead of being destroyed on the spot.
 */
#include "framework/core/FSM.h"

#include "platform/core/Format.h"
#include "platform/core/Log.h"

#include <vector>

namespace Framework {

FSM::~FSM() { Clear(); }

State* FSM::Add(const std::string& name, StateKind kind) {
    if (State* existing = Get(name)) return existing;
    State* state = m_StateMap.emplace(name, kind.Create()).first->second.get();
    HookScope scope(*this);
    state->Init(this, name);
    // Compares pointers, not just names: a different state registered under the same name also
    // gives nullptr.
    return Get(name) == state ? state : nullptr;   // OnInit may have removed it again
}

State* FSM::Get(std::string_view name) const {
    const auto it = m_StateMap.find(name);
    return it == m_StateMap.end() ? nullptr : it->second.get();
}

void FSM::Remove(std::string_view name) {
    const auto it = m_StateMap.find(name);
    if (it == m_StateMap.end()) {
        Engine::Debug::LogError(Engine::Format(LOG_GET, name));
        return;
    }
    // Unregistered before its hook runs, so the hook sees a consistent machine and cannot remove it twice.
    std::unique_ptr<State> state = std::move(it->second);
    m_StateMap.erase(it);
    if (m_State == state.get()) m_State = nullptr;
    if (m_LastState == state.get()) m_LastState = nullptr;
    HookScope scope(*this);
    state->OnDestroy();
    Retire(std::move(state));
}

void FSM::Clear() {
    // The map is emptied before the hooks run, so a state added by an OnDestroy lands in the fresh
    // map and survives this call.
    auto states = std::move(m_StateMap);
    m_StateMap.clear();
    m_State = nullptr;
    m_LastState = nullptr;
    HookScope scope(*this);
    for (auto& [name, state] : states) state->OnDestroy();
    // A second loop, so every state object still exists while the others' OnDestroy runs.
    for (auto& [name, state] : states) Retire(std::move(state));
}

void FSM::Init(std::string_view name) {
    State* next = Get(name);
    if (!next) {
        Engine::Debug::LogError(Engine::Format(LOG_GET, name));
        return;
    }
    m_State = next;
    m_LastState = nullptr;
    HookScope scope(*this);
    next->OnEnter();
}

bool FSM::Enter(std::string_view name) {
    State* next = Get(name);
    if (!next) return false;
    HookScope scope(*this);
    State* previous = m_State;
    if (previous) {
        // A refusal returns before OnExit, leaving current and last state untouched.
        if (!previous->OnCondition(next->name())) return false;
        previous->OnExit();
    }
    // The hooks may have removed either state; a removed one is never remembered.
    auto registered = [this](State* s) { return s && Get(s->name()) == s; };
    m_LastState = registered(previous) ? previous : nullptr;
    if (!registered(next)) {
        // The old state has already exited, so it can't stay current. If a hook has made another
        // state current, that choice stands.
        if (m_State == previous) m_State = nullptr;
        return false;
    }
    m_State = next;
    next->OnEnter();
    return true;
}

void FSM::OnUpdate() {
    if (!enabled() || !m_State) return;
    HookScope scope(*this);
    m_State->OnUpdate();
}

}  // namespace Framework
