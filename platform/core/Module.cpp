/*
 * Records what a module's install step adds to the frame loop so that it can be taken out again,
 * and defines the core module. AddHook keeps the id the loop returns and OnReset keeps the handler
 * itself; Undo hands both back and empties the lists, so a second Undo does nothing.
 */
#include "platform/core/Module.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/Transform.h"

namespace Engine {

void ModuleSetup::AddHook(FrameStage stage, Delegate<void()> hook, int order) {
    m_Hooks.push_back(FrameLoop::AddHook(stage, std::move(hook), order));
}

void ModuleSetup::OnReset(Delegate<void()> handler) {
    // Subscribed before the move, which would leave the handler empty; the kept one identifies the
    // subscription in Undo.
    FrameLoop::onReset().Subscribe(handler);
    m_Resets.push_back(std::move(handler));
}

void ModuleSetup::Undo() {
    for (auto it = m_Resets.rbegin(); it != m_Resets.rend(); ++it) FrameLoop::onReset().Unsubscribe(*it);
    for (auto it = m_Hooks.rbegin(); it != m_Hooks.rend(); ++it) FrameLoop::RemoveHook(*it);
    m_Resets.clear();
    m_Hooks.clear();
}

const Module& CoreModule() {
    // Built on the first call; registration waits until install is run. The lambda captures
    // nothing, so it converts to the plain function pointer.
    static const Module m{"core", {}, "the Transform component (local position, rotation, scale)", [](ModuleSetup&) {
        // The transform is part of every object; its fields are the local placement.
        ComponentRegistry::Register<Transform>("Transform")
            .Property<Vector3>("localPosition", [](const Transform& t) { return t.localPosition(); },
                               [](Transform& t, const Vector3& v) { t.SetLocalPosition(v); })
            .Property<Quaternion>("localRotation", [](const Transform& t) { return t.localRotation(); },
                                  [](Transform& t, const Quaternion& v) { t.SetLocalRotation(v); })
            .Property<Vector3>("localScale", [](const Transform& t) { return t.localScale(); },
                               [](Transform& t, const Vector3& v) { t.SetLocalScale(v); });
    }};
    return m;
}

}  // namespace Engine
