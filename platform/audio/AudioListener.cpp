/*
 * Holds one volume, kept within 0 to 1, that all listeners share.
 */
#include "platform/audio/AudioListener.h"

#include <algorithm>

namespace Engine {

namespace {
float s_Volume = 1.f;
}

float AudioListener::volume() { return s_Volume; }
void AudioListener::SetVolume(float volume) { s_Volume = std::clamp(volume, 0.f, 1.f); }

}  // namespace Engine
