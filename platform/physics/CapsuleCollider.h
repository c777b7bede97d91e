// A capsule collider: `height` end to end (caps included) along `direction` (0 x, 1 y, 2 z).
#pragma once

#include "platform/physics/Collider.h"

namespace Engine {

class CapsuleCollider final : public Collider {
public:
    float radius() const { return m_Radius; }
    void SetRadius(float radius);
    float height() const { return m_Height; }
    void SetHeight(float height);
    int direction() const { return m_Direction; }
    void SetDirection(int axis);                     // throws std::out_of_range outside 0..2
    Shape shape() const override;

private:
    float m_Radius = 0.5f;
    float m_Height = 2.f;
    int m_Direction = 1;
};

}  // namespace Engine
