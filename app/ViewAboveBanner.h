// Keeps the 3D view out of the banner's strip, as handset games with a bottom banner do: while the
// ad banner shows along the bottom of the screen, the main camera draws into the rest of the
// screen above it, so nothing of the level (the herd on its final walk) goes on behind the banner.
// The camera's goals stay as they are; only its viewport changes.
#pragma once

#include "platform/core/Behaviour.h"

namespace App {

class ViewAboveBanner : public Engine::Behaviour {
protected:
    void LateUpdate() override;   // after the ads' update, before the render stage
};

}  // namespace App
