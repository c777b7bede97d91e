// Copies of objects and templates. The copy gets every registered serialized field of every
// component; references that point inside the copied tree are remapped into the copy.
#pragma once

#include "platform/core/GameObject.h"

namespace Engine {

// The copy is a root of the active scene, or a child of parent. With worldPositionStays the copy
// keeps the original's world placement, else its local values are taken under the new parent.
GameObject* Instantiate(const GameObject* original, Transform* parent = nullptr, bool worldPositionStays = false);
GameObject* Instantiate(const GameObject* original, const Vector3& position, const Quaternion& rotation,
                        Transform* parent = nullptr);

// Copies the component's whole object and returns the copy's counterpart of that component
// (nullptr if the component's class is not registered, so the copy has none).
Component* InstantiateComponent(const Component* original, Transform* parent = nullptr, bool worldPositionStays = false);

template <class T>
    requires std::is_base_of_v<Component, T>
T* Instantiate(const T* original, Transform* parent = nullptr, bool worldPositionStays = false) {
    return static_cast<T*>(InstantiateComponent(original, parent, worldPositionStays));
}

}  // namespace Engine
