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

// Copies the component's whole object and returns the matching component of the copy.
template <class T>
T* Instantiate(const T* original, Transform* parent = nullptr, bool worldPositionStays = false) {
    const GameObject* source = original->gameObject();
    const auto& comps = source->components();
    size_t index = 0;
    while (index < comps.size() && comps[index].get() != original) ++index;
    GameObject* copy = Instantiate(source, parent, worldPositionStays);
    return copy && index < copy->components().size() ? dynamic_cast<T*>(copy->components()[index].get()) : nullptr;
}

}  // namespace Engine
