#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"

#include <SDL.h>
#include <SDL_mixer.h>

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

#include <stdexcept>

namespace Engine {

namespace {
bool StartsWith(const std::string& bytes, size_t at, std::string_view tag) { return bytes.size() >= at + tag.size() && bytes.compare(at, tag.size(), tag) == 0; }

struct Facts {
    int frequency = 0, channels = 0;
    int64_t samples = 0;
};

// SDL reads the whole WAV (it checks every chunk), with no audio device needed.
Facts ProbeWav(const std::string& bytes, const std::string& name) {
    SDL_AudioSpec wav{};
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw || !SDL_LoadWAV_RW(rw, 1, &wav, &buffer, &length))
        throw std::runtime_error("AudioClip: \"" + name + "\" is not a readable WAV file (" + SDL_GetError() + ")");
    SDL_FreeWAV(buffer);
    const int frameBytes = (SDL_AUDIO_BITSIZE(wav.format) / 8) * wav.channels;
    if (frameBytes <= 0 || wav.freq <= 0) throw std::runtime_error("AudioClip: \"" + name + "\" has no samples");
    return {wav.freq, wav.channels, static_cast<int64_t>(length / static_cast<Uint32>(frameBytes))};
}

Facts ProbeVorbis(const std::string& bytes, const std::string& name) {
    int error = 0;
    stb_vorbis* v = stb_vorbis_open_memory(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()), &error, nullptr);
    if (!v) throw std::runtime_error("AudioClip: \"" + name + "\" is not a readable Ogg Vorbis file (error " + std::to_string(error) + ")");
    const stb_vorbis_info info = stb_vorbis_get_info(v);
    const int64_t samples = stb_vorbis_stream_length_in_samples(v);
    stb_vorbis_close(v);
    if (info.sample_rate == 0 || info.channels <= 0) throw std::runtime_error("AudioClip: \"" + name + "\" has no samples");
    return {static_cast<int>(info.sample_rate), info.channels, samples};
}
}  // namespace

AudioClip::~AudioClip() {
    if (m_Chunk) AudioSystem::ReleaseChunk(m_Chunk);
}

std::shared_ptr<AudioClip> AudioClip::LoadFromMemory(std::string bytes, const std::string& name) {
    if (bytes.size() > static_cast<size_t>(INT32_MAX)) throw std::runtime_error("AudioClip: \"" + name + "\" is too large");
    Facts facts;
    if (StartsWith(bytes, 0, "RIFF") && StartsWith(bytes, 8, "WAVE")) facts = ProbeWav(bytes, name);
    else if (StartsWith(bytes, 0, "OggS")) facts = ProbeVorbis(bytes, name);
    else throw std::runtime_error("AudioClip: \"" + name + "\" is neither a WAV nor an Ogg Vorbis file");

    std::shared_ptr<AudioClip> clip(new AudioClip());
    clip->m_Encoded = std::move(bytes);
    clip->m_Frequency = facts.frequency;
    clip->m_Channels = facts.channels;
    clip->m_Samples = facts.samples;
    clip->m_Length = static_cast<float>(static_cast<double>(facts.samples) / facts.frequency);
    const size_t slash = name.find_last_of('/');
    std::string shortName = name.substr(slash == std::string::npos ? 0 : slash + 1);
    if (const size_t dot = shortName.find_last_of('.'); dot != std::string::npos) shortName.resize(dot);
    clip->SetName(std::move(shortName));
    return clip;
}

AssetLoader AudioClip::Loader() {
    return {"AudioClip", {".wav", ".ogg"}, [](const AssetFile& f) -> std::shared_ptr<Object> { return LoadFromMemory(std::move(f.bytes), f.file); }};
}

Mix_Chunk* AudioClip::DecodedChunk() {
    if (m_Chunk || m_DecodeTried) return m_Chunk;
    m_DecodeTried = true;
    m_Chunk = AudioSystem::DecodeChunk(m_Encoded.data(), m_Encoded.size());
    if (!m_Chunk) Debug::LogError("AudioClip: \"" + name() + "\" cannot be decoded for the mixer (" + SDL_GetError() + "); it plays silently.");
    return m_Chunk;
}

}  // namespace Engine
