// Keeps a water sheet under the main camera's view as the level runs forward. The sheet moves in
// whole grid cells only: its waves are computed from world positions, so the surface stays where
// it is and only the grid's edge moves on, out of sight.
#pragma once

#include "platform/core/Behaviour.h"

namespace App {

class WaterFollow : public Engine::Behaviour {
public:
    float ahead = 40.f;        // world units in front of the camera (along its forward on the water)

protected:
    void LateUpdate() override;
};

}  // namespace App
