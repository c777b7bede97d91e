// Gives the Image on its object one of the engine's drawn sprites when it wakes, so templates
// can ask for rounded panels, buttons and round badges without image files: a rounded rectangle
// sliced to keep its corner radius at any size, or a circle.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/EnumNames.h"

namespace Engine {

class ShapeImage : public Component {
public:
    enum class Shape { RoundedRectangle, Circle };
    friend BH_ENUM_NAMES(Shape, "RoundedRectangle", "Circle")

    Shape shape = Shape::RoundedRectangle;
    int radius = 24;              // corner radius in canvas units (1..200), rounded rectangles only

protected:
    void Awake() override;
};

}  // namespace Engine
