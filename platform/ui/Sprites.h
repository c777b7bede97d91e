// Sprites the engine draws itself, all in the shared UI atlas so they batch with text: a plain
// white square (plain-colour images), a circle, and rounded rectangles sliced so that corners keep
// their radius at any size. Made on first use, then shared. Main thread only.
#pragma once

#include "platform/ui/Sprite.h"

#include <memory>
#include <string_view>

namespace Engine {

class Sprites {
public:
    static const std::shared_ptr<Sprite>& White();
    static const std::shared_ptr<Sprite>& Circle();                          // 128 px across, anti-aliased
    static const std::shared_ptr<Sprite>& RoundedRectangle(int radius = 24);   // radius in pixels (1..200)

    // By name, for loaders: "UI/White", "UI/Circle", "UI/RoundedRectangle<radius>"; nullptr otherwise.
    static std::shared_ptr<Sprite> Find(std::string_view name);
};

}  // namespace Engine
