// A box collider: `size` along the object's local axes, around `center`.
#pragma once

#include "platform/physics/Collider.h"

namespace Engine {

class BoxCollider final : public Collider {
public:
    const Vector3& size() const { return m_Size; }
    void SetSize(const Vector3& size);
    Shape shape() const override;

private:
    Vector3 m_Size{1.f};
};

}  // namespace Engine
