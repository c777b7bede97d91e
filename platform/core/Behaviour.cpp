/*
 * Connects a behaviour to the frame loop, the timed-call scheduler and the coroutine runner, each
 * of which is given the behaviour itself to identify its work. Attaching registers it with the
 * loop, and destruction withdraws it from all three. Calls by name rely on the table that
 * RegisterMethod fills and CallMethod searches.
 */
#include "platform/core/Behaviour.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/Invoker.h"
#include "platform/core/Log.h"

namespace Engine {

// Behaviour's constructor sets the flag, so the unchecked cast is valid whenever it is true.
Behaviour* Component::AsBehaviour() { return m_IsBehaviour ? static_cast<Behaviour*>(this) : nullptr; }


Behaviour::~Behaviour() {
    FrameLoop::Unregister(this);
    Invoker::Cancel(this);
    CoroutineRunner::StopAll(this);
}

void Behaviour::OnAttached() { FrameLoop::Register(this); }

void detail::SetFrameCalls(Component* component, uint8_t calls) {
    if (Behaviour* b = component->AsBehaviour()) b->m_FrameCalls = calls;
}

// The form not used, name or delegate, is passed empty. A single call passes interval 0, so
// InvokeRepeating with interval 0 schedules the same as Invoke.
void Behaviour::Invoke(std::string_view methodName, float delay) { Invoker::Schedule(this, methodName, {}, delay, 0.f); }
void Behaviour::InvokeRepeating(std::string_view methodName, float delay, float interval) {
    Invoker::Schedule(this, methodName, {}, delay, interval);
}
void Behaviour::Invoke(Delegate<void()> callback, float delay) { Invoker::Schedule(this, {}, std::move(callback), delay, 0.f); }
void Behaviour::InvokeRepeating(Delegate<void()> callback, float delay, float interval) {
    Invoker::Schedule(this, {}, std::move(callback), delay, interval);
}
void Behaviour::CancelInvoke() { Invoker::Cancel(this); }
void Behaviour::CancelInvoke(std::string_view methodName) { Invoker::Cancel(this, methodName); }
void Behaviour::CancelInvoke(const Delegate<void()>& callback) { Invoker::Cancel(this, callback); }
bool Behaviour::IsInvoking() const { return Invoker::IsScheduled(this); }
bool Behaviour::IsInvoking(std::string_view methodName) const { return Invoker::IsScheduled(this, methodName); }
bool Behaviour::IsInvoking(const Delegate<void()>& callback) const { return Invoker::IsScheduled(this, callback); }

CoroutineHandle Behaviour::StartCoroutine(Coroutine coroutine) {
    if (!gameObject() || !gameObject()->activeInHierarchy()) {
        Debug::LogWarning("Coroutine couldn't be started because the game object '" + (gameObject() ? gameObject()->name() : std::string()) +
                          "' is inactive!");
        // A refused coroutine is not kept for when the object becomes active; the caller gets a
        // default handle.
        return {};
    }
    return CoroutineRunner::Start(this, std::move(coroutine));
}
void Behaviour::StopCoroutine(CoroutineHandle handle) { CoroutineRunner::Stop(handle); }
void Behaviour::StopAllCoroutines() { CoroutineRunner::StopAll(this); }

void Behaviour::RegisterMethod(std::string name, Delegate<void()> method) {
    for (auto& m : m_Methods)
        if (m.name == name) { m.call = std::move(method); return; }
    m_Methods.push_back({std::move(name), std::move(method)});
}

bool Behaviour::CallMethod(std::string_view name) {
    for (const auto& m : m_Methods) {
        if (m.name == name) { m.call(); return true; }
    }
    Debug::LogWarning("Trying to Invoke method: " + std::string(name) + " couldn't be called.");
    return false;
}

}  // namespace Engine
