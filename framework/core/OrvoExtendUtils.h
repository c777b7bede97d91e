// Finding scene objects and their components by name: how the screens reach their widgets.
#pragma once

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/ui/RectTransform.h"

#include <stdexcept>
#include <string>
#include <string_view>

namespace Framework {

class OrvoExtendUtils {
public:
    // --- Components ------------------------------------------------------------------------
    // The T on the child named `childName` ("a/b" walks down) of `tran`. No transform: logs
    // "tran is null" and gives nullptr. No such child: throws std::invalid_argument naming it, as
    // callers ask only for children their layout has. A child without a T gives nullptr.
    template <class T>
    static T* FindComponent(const Engine::Transform* tran, std::string_view childName);

    // The rectangle transform of the component's own scene object, or nullptr.
    template <class T>
    static Engine::RectTransform* GetRectangleTransform(const T* component) {
        return component ? dynamic_cast<Engine::RectTransform*>(component->transform()) : nullptr;
    }

    // --- Objects ---------------------------------------------------------------------------
    // The first object of the loaded scenes, active or not, named exactly `name`; otherwise logs
    // "can't find <name> gameobject" and gives nullptr.
    static Engine::GameObject* GetSceneObject(std::string_view name);
};

template <class T>
T* OrvoExtendUtils::FindComponent(const Engine::Transform* tran, std::string_view childName) {
    if (!tran) {
        Engine::Debug::Log("tran is null");
        return nullptr;
    }
    const Engine::Transform* child = tran->Find(childName);
    if (!child)
        throw std::invalid_argument("FindComponent: \"" + tran->gameObject()->name() + "\" has no child \"" +
                                    std::string(childName) + "\"");
    return child->gameObject()->template GetComponent<T>();
}

}  // namespace Framework
