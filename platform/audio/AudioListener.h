// The ears of the scene: one global volume over every source. Sounds are not placed in space, so
// a listener needs no position; a scene keeps one on its camera by habit.
#pragma once

#include "platform/core/Component.h"

namespace Engine {

class AudioListener : public Component {
public:
    static float volume();                 // 0..1, 1 at start
    static void SetVolume(float volume);   // clamped to 0..1
};

}  // namespace Engine
