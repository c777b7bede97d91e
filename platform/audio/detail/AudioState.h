// What the audio system and its device back end (AudioMixer.cpp, or web/AudioMixer.cpp in the
// browser) share: the list of audible sources, the channels handed out, and the WAV reader, which
// is the back end's (the desktop reads WAV through SDL, the browser build through its own).
#pragma once

#include "platform/audio/AudioSystem.h"
#include "platform/core/DenseList.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Engine {
class AudioSource;
namespace detail {

struct AudioState {
    AudioBackend backend = AudioBackend::Null;
    DenseList<AudioSource> audible;               // AudioSource::m_ListIndex is the slot
    std::vector<AudioSource*> channelOwner;       // one per channel allocated; null when free
    int channelsInUse = 0;
    bool told = false;                            // the fall-back to the null backend was logged
};
AudioState& Audio();
void StopEverySource();

struct ClipFacts {
    int frequency = 0, channels = 0;
    int64_t samples = 0;
};
// Reads a whole WAV file whose RIFF chunks are known to fit; std::runtime_error naming it if not.
ClipFacts ProbeWav(const std::string& bytes, const std::string& name);

}  // namespace detail
}  // namespace Engine
