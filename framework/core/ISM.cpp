/*
 * Keeps its states in two structures that change together: a map that owns them and finds them by
 * name, and a list that fixes the update order. Hooks may add or remove states, even in the middle
 * of an update, so removal then leaves a gap in the list, which is closed once updating ends.
 */
#include "framework/core/ISM.h"

#include "platform/core/Format.h"
#include "platform/core/Log.h"

#include <algorithm>

namespace Framework {

ISM::~ISM() { Clear(); }

State* ISM::Add(const std::string& name, StateKind kind) {
    if (State* existing = Get(name)) return existing;
    State* state = m_StateMap.emplace(name, kind.Create()).first->second.get();
    m_StateList.push_back(state);
    HookScope scope(*this);
    state->Init(this, name);
    if (Get(name) != state) return nullptr;   // OnInit removed it again
    state->OnEnter();
    // Checked a second time because OnEnter may remove the state too.
    return Get(name) == state ? state : nullptr;
}

State* ISM::Get(std::string_view name) const {
    const auto it = m_StateMap.find(name);
    return it == m_StateMap.end() ? nullptr : it->second.get();
}

void ISM::Remove(std::string_view name) {
    const auto it = m_StateMap.find(name);
    if (it == m_StateMap.end()) {
        Engine::Debug::LogError(Engine::Format(LOG_STATE, name));
        return;
    }
    std::unique_ptr<State> state = std::move(it->second);
    m_StateMap.erase(it);
    // Erasing during a pass would shift later states down: with A, B, C and B removing itself at
    // index 1, C would move to 1 and miss its update.
    const auto slot = std::find(m_StateList.begin(), m_StateList.end(), state.get());
    if (m_Updating > 0) *slot = nullptr;   // the update pass walks the list by index
    else m_StateList.erase(slot);
    HookScope scope(*this);
    state->OnDestroy();
    Retire(std::move(state));
}

void ISM::Clear() {
    auto states = std::move(m_StateMap);
    auto order = std::move(m_StateList);
    m_StateMap.clear();
    m_StateList.clear();
    HookScope scope(*this);
    // The list may still hold gaps from an update under way.
    for (State* state : order)
        if (state) state->OnDestroy();
    for (auto& [name, state] : states) Retire(std::move(state));
}

void ISM::OnUpdate() {
    if (!enabled()) return;
    HookScope scope(*this);
    struct Pass {   // ends the pass even when a hook throws
        ISM& ism;
        explicit Pass(ISM& m) : ism(m) { ++ism.m_Updating; }
        // Only the outermost pass closes the gaps, since a nested one would shift the indices the
        // outer is using.
        ~Pass() { if (--ism.m_Updating == 0) std::erase(ism.m_StateList, nullptr); }
    } pass(*this);
    const size_t count = m_StateList.size();
    // The second bound ends the loop if a hook calls Clear and the list shrinks below count.
    for (size_t i = 0; i < count && i < m_StateList.size(); ++i)
        if (State* state = m_StateList[i]) state->OnUpdate();
}

}  // namespace Framework
