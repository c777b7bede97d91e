// Delivering one pointer event to the handlers of an object, or of the nearest object at or above
// it that has one. Handlers are components that are active and enabled; an exception from one is
// logged and the others still run.
#pragma once

#include "platform/core/GameObject.h"
#include "platform/core/Guarded.h"
#include "platform/ui/PointerEventData.h"

namespace Engine {

class ExecuteEvents {
public:
    template <class H>
    using Method = void (H::*)(PointerEventData&);

    // Calls every handler of kind H on target; true if there was one.
    template <class H>
    static bool Execute(GameObject* target, PointerEventData& data, Method<H> method);

    // Execute on the nearest object at or above root that handles H; that object (nullptr if there
    // was none, or if a handler destroyed it).
    template <class H>
    static GameObject* ExecuteHierarchy(GameObject* root, PointerEventData& data, Method<H> method);

    // The nearest object at or above root with an active handler of kind H, or nullptr.
    template <class H>
    static GameObject* GetEventHandler(GameObject* root);

    template <class H>
    static bool CanHandle(const GameObject* go);
};

// ---------------------------------------------------------------------------------------------

template <class H>
bool ExecuteEvents::CanHandle(const GameObject* go) {
    if (!go || !go->activeInHierarchy()) return false;
    for (const auto& c : go->components())
        if (c->isActiveAndEnabled() && dynamic_cast<H*>(c.get())) return true;
    return false;
}

template <class H>
bool ExecuteEvents::Execute(GameObject* target, PointerEventData& data, Method<H> method) {
    if (!target) return false;
    const Ref<GameObject> alive(target);
    bool handled = false;
    // By index: a handler may add components (or destroy its object).
    for (size_t i = 0; alive && i < target->components().size(); ++i) {
        Component* c = target->components()[i].get();
        H* h = c->isActiveAndEnabled() ? dynamic_cast<H*>(c) : nullptr;
        if (!h) continue;
        handled = true;
        Guarded([&] { (h->*method)(data); }, "unknown exception in a pointer handler");
    }
    return handled;
}

template <class H>
GameObject* ExecuteEvents::GetEventHandler(GameObject* root) {
    for (Transform* t = root ? root->transform() : nullptr; t; t = t->parent())
        if (CanHandle<H>(t->gameObject())) return t->gameObject();
    return nullptr;
}

template <class H>
GameObject* ExecuteEvents::ExecuteHierarchy(GameObject* root, PointerEventData& data, Method<H> method) {
    const Ref<GameObject> handler(GetEventHandler<H>(root));
    if (handler) Execute<H>(handler.Get(), data, method);
    return handler.Get();
}

}  // namespace Engine
