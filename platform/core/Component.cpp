/*
 * Keeps a component's Awake, OnEnable and OnDisable calls in step with its enabled flag and its
 * object's active state. SetEnabled stores the flag, then RefreshActive compares the wanted state
 * with the last one announced and calls out only on a difference. Destruction goes through the
 * owner where there is one.
 */
#include "platform/core/Behaviour.h"
#include "platform/core/Component.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/GameObject.h"
#include "platform/core/Guarded.h"
#include "platform/core/Log.h"

namespace Engine {

Component::~Component() = default;

Transform* Component::transform() const { return m_GameObject ? m_GameObject->transform() : nullptr; }
const std::string& Component::tag() const { return m_GameObject->tag(); }
bool Component::CompareTag(std::string_view t) const { return m_GameObject && m_GameObject->CompareTag(t); }

void Component::SetEnabled(bool enabled) {
    if (m_Enabled == enabled) return;
    m_Enabled = enabled;
    RefreshActive();
}

void Component::RefreshActive() {
    if (!m_GameObject || m_Destroyed) return;
    // Awake may destroy this component; self then reads empty and no member may be touched.
    const Ref<Component> self(this);
    const bool objectActive = m_GameObject->activeInHierarchy() && !m_GameObject->m_Destroying;
    if (objectActive && !m_Awoken) {
        m_Awoken = true;
        Guarded([&] { Awake(); });
        if (!self) return;
    }
    // m_Enabled is read after Awake, so SetEnabled(false) inside Awake means no OnEnable follows.
    const bool want = objectActive && m_Enabled && m_Awoken;
    if (want == m_EnableCalled) return;
    // Stored before the callback: SetEnabled(false) inside OnEnable then runs OnDisable at once,
    // nested.
    m_EnableCalled = want;
    if (want) {
        if (Behaviour* b = AsBehaviour(); b && !b->m_Started) FrameLoop::QueueStart(b);
        Guarded([&] { OnEnable(); });
    } else {
        Guarded([&] { OnDisable(); });
    }
}

void Component::DestroyNow() {
    if (!m_GameObject) { delete this; return; }
    if (m_GameObject->transform() == this) {   // a transform goes only with its object
        GameObject::DestroyImmediate(m_GameObject);
        return;
    }
    m_GameObject->RemoveComponent(this);
}

}  // namespace Engine
