/*
 * Stores a state's identity first, so an OnInit override can already read stateMachine() and
 * name().
 */
#include "framework/core/State.h"

namespace Framework {

void State::Init(StateMachine* stateMachine, std::string name) {
    m_StateMachine = stateMachine;
    m_Name = std::move(name);
    OnInit();
}

}  // namespace Framework
