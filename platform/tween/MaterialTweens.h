// Colour and alpha tweens of render materials. Header only: the tweening library does not depend
// on the renderer; whoever includes this links platform_render already.
#pragma once

#include "platform/render/Material.h"
#include "platform/tween/Tweens.h"

namespace Engine {

class MaterialTweens {
public:
    // --- Colour ------------------------------------------------------------------------------
    static Tween Color(Material* material, const Engine::Color& end, float duration) {
        return Tweens::To(material, kColor, end, duration);
    }
    static Tween Fade(Material* material, float alpha, float duration) {   // the colour's alpha only
        return Tweens::To(material, kAlpha, alpha, duration);
    }

    // --- Bindings, for Tweens::To ------------------------------------------------------------
    static constexpr TweenProperty<Engine::Color> kColor{
        [](const Object& o) { return static_cast<const Material&>(o).color; },
        [](Object& o, const Engine::Color& c) { static_cast<Material&>(o).color = c; }};
    static constexpr TweenProperty<float> kAlpha{
        [](const Object& o) { return static_cast<const Material&>(o).color.a; },
        [](Object& o, const float& a) { static_cast<Material&>(o).color.a = a; }};
};

}  // namespace Engine
