// Scene-wide look: ambient light, fog and the gradient sky. Values go back to their defaults when
// the world is reset.
#pragma once

#include "platform/math/Color.h"

namespace Engine {

enum class FogMode { Linear, Exponential, ExponentialSquared };

struct RenderSettings {
    struct Look {
        // --- Ambient -----------------------------------------------------------------------
        Color ambientLight{0.46f, 0.52f, 0.62f, 1.f};   // added to every lit surface
        float ambientIntensity = 1.f;

        // --- Fog (by distance from the camera) ------------------------------------------------
        bool fog = false;
        FogMode fogMode = FogMode::Linear;
        Color fogColor{0.72f, 0.84f, 0.93f, 1.f};
        float fogStartDistance = 20.f;                  // linear: clear up to here
        float fogEndDistance = 150.f;                   // linear: fully fogged from here
        float fogDensity = 0.01f;                       // exponential modes

        // --- Sky (cameras that clear to Skybox) -----------------------------------------------
        Color skyTopColor{0.30f, 0.56f, 0.90f, 1.f};
        Color skyHorizonColor{0.78f, 0.89f, 0.97f, 1.f};
        Color skyBottomColor{0.55f, 0.70f, 0.82f, 1.f};
        float sunSize = 0.04f;                          // glow around the light's direction; 0: none
    };

    static Look& current();                             // the settings the renderer uses
    static void Reset();                                // back to the defaults above

    // Recompute the environment lighting. The renderer reads ambient and sky afresh every frame,
    // so nothing is baked to redo; the request is counted so callers can see it was made.
    static void UpdateEnvironment();
    static int environmentUpdates();                    // since the last Reset
};

}  // namespace Engine
