// A kind of state a machine can create: StateKind::Of<IdleState>() names a State subclass with a
// constructor without arguments.
#pragma once

#include "framework/core/State.h"

#include <concepts>
#include <memory>

namespace Framework {

class StateKind {
public:
    template <class T>
        requires std::derived_from<T, State> && std::default_initializable<T>
    static constexpr StateKind Of() { return StateKind(&Make<T>); }

    std::unique_ptr<State> Create() const { return m_Make(); }
    friend constexpr bool operator==(StateKind, StateKind) = default;

private:
    using Factory = std::unique_ptr<State> (*)();
    constexpr explicit StateKind(Factory make) : m_Make(make) {}
    template <class T>
    static std::unique_ptr<State> Make() { return std::make_unique<T>(); }

    Factory m_Make;
};

}  // namespace Framework
