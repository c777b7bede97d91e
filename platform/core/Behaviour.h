// Behaviour: a component the frame loop calls. Override what you need; all calls are main thread.
#pragma once

#include "platform/core/Coroutine.h"
#include "platform/core/Delegate.h"
#include "platform/core/GameObject.h"

#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class Collider;
struct Collision;

class Behaviour : public Component {
public:
    ~Behaviour() override;

    // --- Scheduled calls, in game time -----------------------------------------------------
    void Invoke(std::string_view methodName, float delay);                      // a method named with RegisterMethod
    void InvokeRepeating(std::string_view methodName, float delay, float interval);
    void Invoke(Delegate<void()> callback, float delay);
    void InvokeRepeating(Delegate<void()> callback, float delay, float interval);
    void CancelInvoke();                                                         // all of this behaviour's
    void CancelInvoke(std::string_view methodName);
    void CancelInvoke(const Delegate<void()>& callback);                         // calls of an equal delegate
    bool IsInvoking() const;
    bool IsInvoking(std::string_view methodName) const;
    bool IsInvoking(const Delegate<void()>& callback) const;

    // --- Coroutines ------------------------------------------------------------------------
    CoroutineHandle StartCoroutine(Coroutine coroutine);
    void StopCoroutine(CoroutineHandle handle);
    void StopAllCoroutines();

    bool started() const { return m_Started; }

    // --- Per-frame calls (overridden) ------------------------------------------------------
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnGUI() {}

    // --- Physics callbacks (the physics module delivers them in the fixed step) ------------
    virtual void OnTriggerEnter(Collider* /*other*/) {}
    virtual void OnTriggerStay(Collider* /*other*/) {}
    virtual void OnTriggerExit(Collider* /*other*/) {}
    virtual void OnCollisionEnter(const Collision& /*collision*/) {}
    virtual void OnCollisionExit(const Collision& /*collision*/) {}

    // --- Named methods for Invoke by name --------------------------------------------------
    void RegisterMethod(std::string name, Delegate<void()> method);
    bool CallMethod(std::string_view name);      // false (with a warning) if unknown

protected:
    Behaviour() { m_IsBehaviour = true; }
    void OnAttached() override;
    void OnEnable() override {}
    void OnDisable() override {}

private:
    friend class FrameLoop;
    friend class Component;
    struct Method {
        std::string name;
        Delegate<void()> call;
    };
    friend void detail::SetFrameCalls(Component*, uint8_t);
    std::vector<Method> m_Methods;
    int m_LoopIndex = -1;           // slot in the frame loop's behaviour list
    uint8_t m_FrameCalls = detail::AllFrameCalls;   // per-frame methods the class overrides
    bool m_Started = false;
    bool m_StartQueued = false;
};

}  // namespace Engine
