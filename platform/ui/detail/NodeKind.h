// What a component is to a canvas walk (a graphic, a canvas group, a 2D mask, or nothing), found
// by its dynamic type once per class and then looked up: the walk meets every component of every
// UI object every frame, and a dynamic_cast per component and kind costs more than all the rest.
#pragma once

#include <cstdint>

namespace Engine {
class Component;
}

namespace Engine::detail {

enum class NodeKind : uint8_t { Other, Graphic, CanvasGroup, RectMask2D };

NodeKind KindOf(const Component& component);

}  // namespace Engine::detail
