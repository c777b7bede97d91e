// A sound: WAV or Ogg Vorbis, kept encoded and decoded for the mixer when a device plays it first.
// Length, frequency, channels and samples are the file's own, known without a sound device.
#pragma once

#include "platform/assets/AssetLoader.h"

#include <cstdint>
#include <memory>
#include <string>

struct Mix_Chunk;

namespace Engine {

class AudioClip : public Object {
public:
    ~AudioClip() override;

    // --- Loading ---------------------------------------------------------------------------
    // Throws std::runtime_error naming the file when it is neither a readable WAV nor Ogg Vorbis.
    static std::shared_ptr<AudioClip> LoadFromMemory(std::string bytes, const std::string& nameForErrors);
    static AssetLoader Loader();                       // .wav and .ogg for Resources

    // --- Facts -----------------------------------------------------------------------------
    float length() const { return m_Length; }          // seconds
    int frequency() const { return m_Frequency; }      // sample frames per second
    int channels() const { return m_Channels; }
    int64_t samples() const { return m_Samples; }      // sample frames (per channel)

    // --- For the audio backend ---------------------------------------------------------------
    Mix_Chunk* DecodedChunk();                         // decodes on first call; null if the mixer cannot

private:
    AudioClip() = default;
    std::string m_Encoded;                             // the file as read
    float m_Length = 0.f;
    int m_Frequency = 0;
    int m_Channels = 0;
    int64_t m_Samples = 0;
    Mix_Chunk* m_Chunk = nullptr;
    bool m_DecodeTried = false;
};

}  // namespace Engine
