// Easing curves of the tweening library: Robert Penner's standard set, by their usual names.
// A tween that names no ease uses OutQuad.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace Engine {

enum class Ease : uint8_t {
    Linear,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InElastic, OutElastic, InOutElastic,
    InBack, OutBack, InOutBack,
    InBounce, OutBounce, InOutBounce,
    Count
};

namespace Eases {
inline constexpr Ease Default = Ease::OutQuad;

// --- Evaluation --------------------------------------------------------------------------------
// Eased progress for t in [0, 1]: exactly 0 at t <= 0 and exactly 1 at t >= 1, for every curve
// (elastic and back overshoot in between).
float Evaluate(Ease ease, float t);

// --- Names -------------------------------------------------------------------------------------
// "OutQuad", "outQuad", "out-quad" and "OUT_QUAD" all name OutQuad; an empty name is the default.
std::optional<Ease> FromName(std::string_view name);
std::string_view Name(Ease ease);                    // "OutQuad"
}  // namespace Eases

}  // namespace Engine
