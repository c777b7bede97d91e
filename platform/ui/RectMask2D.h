// Clips everything drawn below it to its own rectangle (a scissor rectangle in screen pixels,
// so a rotated mask clips to its screen-aligned bounds), and lets pointer hits through only
// inside it. Masks nest: a child shows only where all masks above it overlap.
#pragma once

#include "platform/core/Component.h"

namespace Engine {

class RectMask2D : public Component {
public:
    RectMask2D() = default;
    ~RectMask2D() override;

protected:
    void OnAttached() override;
};

}  // namespace Engine
