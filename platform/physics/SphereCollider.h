// A sphere collider; a non-uniform scale takes its largest axis.
#pragma once

#include "platform/physics/Collider.h"

namespace Engine {

class SphereCollider final : public Collider {
public:
    float radius() const { return m_Radius; }
    void SetRadius(float radius);
    Shape shape() const override;

private:
    float m_Radius = 0.5f;
};

}  // namespace Engine
