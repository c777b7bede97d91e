#include "framework/core/StateMachine.h"

namespace Framework {

StateMachine::HookScope::~HookScope() {
    if (--m_Machine.m_HookDepth == 0) m_Machine.m_Retired.clear();
}

void StateMachine::Retire(std::unique_ptr<State> state) {
    if (m_HookDepth > 0) m_Retired.push_back(std::move(state));
    // otherwise `state` goes out of scope here
}

}  // namespace Framework
