// Checks the fuzz targets share: what a loader must hold for any input it accepts.
#pragma once

#include "platform/audio/AudioClip.h"

#include <cmath>
#include <stdexcept>
#include <string>

namespace Fuzz {

// A fault the sanitizers cannot see: stop here so libFuzzer keeps the input.
inline void Require(bool holds) {
    if (!holds) __builtin_trap();
}

inline void CheckAudioClip(const std::string& bytes, const std::string& name) {
    try {
        const auto clip = Engine::AudioClip::LoadFromMemory(bytes, name);
        Require(clip->frequency() > 0 && clip->channels() > 0 && clip->samples() > 0);
        Require(std::isfinite(clip->length()) && clip->length() > 0.f);
    } catch (const std::runtime_error&) {
    }
}

}  // namespace Fuzz
