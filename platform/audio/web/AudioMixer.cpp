// The page's sound device: Web Audio (platform/host/web/library_bridgeherd.js). Clips decode here as
// on the desktop (WAV by its RIFF chunks, Ogg Vorbis through libvorbisfile) into one audio buffer
// of the page each; a playing source is one voice (a buffer source through a gain) on the channel
// it holds. Browsers start a page's audio suspended: the page resumes it at the first touch, click
// or key, and sources that play before that keep their clocks and are heard from then on.
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/detail/AudioState.h"
#include "platform/core/Log.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <vector>

// The browser's side.
extern "C" {
int bh_audio_open();
void bh_audio_close();
int bh_audio_buffer(int channels, int frames, int rate, const float* planar);
void bh_audio_buffer_free(int buffer);
void bh_audio_play(int voice, int buffer, double offset, int loop, double volume);
void bh_audio_stop(int voice);
void bh_audio_volume(int voice, double volume);
}

// A clip decoded for the page: its audio buffer there.
struct Mix_Chunk {
    int buffer = 0;
};

namespace Engine {

namespace {
constexpr int kVoices = 32;
detail::AudioState& Voices() { return detail::Audio(); }

uint32_t WavLittle(const std::string& bytes, size_t at, int size) {
    uint32_t v = 0;
    for (int i = size - 1; i >= 0; --i) v = v << 8 | static_cast<uint8_t>(bytes[at + static_cast<size_t>(i)]);
    return v;
}

// The samples of a WAV file whose chunks fit: integer PCM of 8 to 32 bits or 32-bit float, as
// planar floats when `planar` is given. Throws naming the file when it cannot be read.
detail::ClipFacts ReadWav(const std::string& bytes, const std::string& name, std::vector<float>* planar) {
    const auto refuse = [&](const std::string& why) { return std::runtime_error("AudioClip: \"" + name + "\" is not a readable WAV file (" + why + ")"); };
    int format = 0, channels = 0, rate = 0, bits = 0;
    size_t data = 0, dataSize = 0;
    for (size_t at = 12; at + 8 <= bytes.size();) {
        const size_t size = WavLittle(bytes, at + 4, 4);
        if (bytes.compare(at, 4, "fmt ") == 0 && size >= 16) {
            format = static_cast<int>(WavLittle(bytes, at + 8, 2));
            channels = static_cast<int>(WavLittle(bytes, at + 10, 2));
            rate = static_cast<int>(WavLittle(bytes, at + 12, 4));
            bits = static_cast<int>(WavLittle(bytes, at + 22, 2));
            if (format == 0xFFFE && size >= 40) format = static_cast<int>(WavLittle(bytes, at + 32, 2));   // extensible: its sub-format
        } else if (bytes.compare(at, 4, "data") == 0) {
            data = at + 8;
            dataSize = size;
        }
        at += 8 + size + (size & 1);
    }
    if (format == 0) throw refuse("no format chunk");
    if (data == 0) throw refuse("no data chunk");
    const bool isFloat = format == 3 && bits == 32;
    if (!isFloat && !(format == 1 && bits >= 8 && bits <= 32 && bits % 8 == 0)) throw refuse("unsupported sample format " + std::to_string(format));
    const int frameBytes = bits / 8 * channels;
    if (frameBytes <= 0 || rate <= 0) throw std::runtime_error("AudioClip: \"" + name + "\" has no samples");
    const int64_t samples = static_cast<int64_t>(dataSize / static_cast<size_t>(frameBytes));
    if (samples == 0) throw std::runtime_error("AudioClip: \"" + name + "\" has no samples");
    if (planar) {
        planar->resize(static_cast<size_t>(samples * channels));
        const int width = bits / 8;
        for (int64_t frame = 0; frame < samples; ++frame)
            for (int c = 0; c < channels; ++c) {
                const size_t at = data + static_cast<size_t>(frame * frameBytes + c * width);
                float v;
                if (isFloat) {
                    const uint32_t raw = WavLittle(bytes, at, 4);
                    std::memcpy(&v, &raw, 4);
                } else if (width == 1) {
                    v = (static_cast<float>(static_cast<uint8_t>(bytes[at])) - 128.f) / 128.f;   // 8-bit WAV is unsigned
                } else {
                    const uint32_t raw = WavLittle(bytes, at, width) << (32 - bits);
                    v = static_cast<float>(static_cast<int32_t>(raw)) / 2147483648.f;
                }
                (*planar)[static_cast<size_t>(c * samples + frame)] = v;
            }
    }
    return {rate, channels, samples};
}

// libvorbisfile reads the encoded bytes in place.
struct OggBytes {
    const void* bytes;
    size_t size, at = 0;
};

size_t OggRead(void* out, size_t size, size_t count, void* source) {
    auto& f = *static_cast<OggBytes*>(source);
    const size_t n = size == 0 ? 0 : std::min(count, (f.size - f.at) / size);
    std::memcpy(out, static_cast<const char*>(f.bytes) + f.at, n * size);
    f.at += n * size;
    return n;
}

int OggSeek(void* source, ogg_int64_t offset, int whence) {
    auto& f = *static_cast<OggBytes*>(source);
    const ogg_int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? static_cast<ogg_int64_t>(f.at) : static_cast<ogg_int64_t>(f.size);
    if (offset < -base || offset > static_cast<ogg_int64_t>(f.size) - base) return -1;
    f.at = static_cast<size_t>(base + offset);
    return 0;
}

long OggTell(void* source) { return static_cast<long>(static_cast<OggBytes*>(source)->at); }

// Planar floats of a whole Ogg Vorbis stream (the clip's loader has checked it decodes).
bool DecodeVorbis(const void* bytes, size_t size, std::vector<float>& planar, int& channels, int& rate, int& frames) {
    OggBytes file{bytes, size};
    OggVorbis_File vf;
    const ov_callbacks callbacks{OggRead, OggSeek, nullptr, OggTell};
    if (ov_open_callbacks(&file, &vf, nullptr, 0, callbacks) != 0) return false;
    const vorbis_info* info = ov_info(&vf, -1);
    channels = info->channels;
    rate = static_cast<int>(info->rate);
    std::vector<std::vector<float>> perChannel(static_cast<size_t>(channels));
    for (int section = 0;;) {
        float** pcm = nullptr;
        const long n = ov_read_float(&vf, &pcm, 4096, &section);
        if (n <= 0) break;
        for (int c = 0; c < channels; ++c) perChannel[static_cast<size_t>(c)].insert(perChannel[static_cast<size_t>(c)].end(), pcm[c], pcm[c] + n);
    }
    ov_clear(&vf);
    frames = static_cast<int>(perChannel[0].size());
    planar.clear();
    for (const auto& c : perChannel) planar.insert(planar.end(), c.begin(), c.end());
    return frames > 0;
}

float SourceVolume(const AudioSource& s) { return s.mute ? 0.f : std::clamp(s.volume, 0.f, 1.f) * AudioListener::volume(); }
}  // namespace

namespace detail {
ClipFacts ProbeWav(const std::string& bytes, const std::string& name) { return ReadWav(bytes, name, nullptr); }
}  // namespace detail

// --- The device --------------------------------------------------------------------------------

bool AudioSystem::OpenDevice() {
    detail::AudioState& s = Voices();
    if (s.backend == AudioBackend::Device) return true;
    if (!bh_audio_open()) {
        if (!s.told) Debug::Log("Audio: no sound device (this browser has no Web Audio); sound is off and sources keep time on their own.");
        s.told = true;
        return false;
    }
    detail::StopEverySource();   // sources that started on the null clock start again on the device when asked
    s.channelOwner.assign(kVoices, nullptr);
    s.channelsInUse = 0;
    s.backend = AudioBackend::Device;
    return true;
}

void AudioSystem::Close() {
    detail::AudioState& s = Voices();
    detail::StopEverySource();
    if (s.backend != AudioBackend::Device) return;
    for (AudioSource* owner : std::vector<AudioSource*>(s.channelOwner))   // paused ones hold channels too
        if (owner) owner->Release();
    bh_audio_close();
    s.channelOwner.clear();
    s.channelsInUse = 0;
    s.backend = AudioBackend::Null;
}

int AudioSystem::AcquireChannel(AudioSource* source) {
    detail::AudioState& s = Voices();
    if (s.backend != AudioBackend::Device) return -1;
    size_t free = 0;
    while (free < s.channelOwner.size() && s.channelOwner[free]) ++free;
    if (free == s.channelOwner.size()) s.channelOwner.resize(free * 2, nullptr);
    s.channelOwner[free] = source;
    ++s.channelsInUse;
    return static_cast<int>(free);
}

Mix_Chunk* AudioSystem::DecodeChunk(const void* bytes, size_t size) {
    if (Voices().backend != AudioBackend::Device) return nullptr;
    std::vector<float> planar;
    int channels = 0, rate = 0, frames = 0;
    const std::string_view head(static_cast<const char*>(bytes), std::min<size_t>(size, 4));
    if (head == "OggS") {
        if (!DecodeVorbis(bytes, size, planar, channels, rate, frames)) return nullptr;
    } else {
        const std::string wav(static_cast<const char*>(bytes), size);
        try {
            const detail::ClipFacts facts = ReadWav(wav, "", &planar);
            channels = facts.channels;
            rate = facts.frequency;
            frames = static_cast<int>(facts.samples);
        } catch (const std::exception&) {
            return nullptr;
        }
    }
    const int buffer = bh_audio_buffer(channels, frames, rate, planar.data());
    return buffer > 0 ? new Mix_Chunk{buffer} : nullptr;
}

void AudioSystem::ReleaseChunk(Mix_Chunk* chunk) {
    if (!chunk) return;
    bh_audio_buffer_free(chunk->buffer);
    delete chunk;
}

// --- Clips ------------------------------------------------------------------------------------

AudioClip::~AudioClip() {
    if (m_Chunk) AudioSystem::ReleaseChunk(m_Chunk);
}

Mix_Chunk* AudioClip::DecodedChunk() {
    if (m_Chunk || m_DecodeTried) return m_Chunk;
    m_DecodeTried = true;
    m_Chunk = AudioSystem::DecodeChunk(m_Encoded.data(), m_Encoded.size());
    if (!m_Chunk) Debug::LogError("AudioClip: \"" + name() + "\" cannot be decoded for the page's audio; it plays silently.");
    return m_Chunk;
}

// --- Sources ----------------------------------------------------------------------------------

void AudioSource::StartAt(double position) {
    m_Offset = position;
    m_StartedAt = AudioSystem::clock();
    m_AppliedVolume = -1.f;
    AudioSystem::Started(this);
    m_Channel = AudioSystem::AcquireChannel(this);
    if (m_Channel < 0) return;
    Mix_Chunk* chunk = m_Current->DecodedChunk();
    if (!chunk) {
        Release();
        return;
    }
    // A voice started at a seek point that loops goes round the whole clip after it, by itself.
    m_AppliedVolume = SourceVolume(*this);
    bh_audio_play(m_Channel, chunk->buffer, position, loop ? 1 : 0, m_AppliedVolume);
}

void AudioSource::Resume() {
    m_StartedAt = AudioSystem::clock();
    AudioSystem::Started(this);
    Mix_Chunk* chunk = m_Channel >= 0 && m_Current ? m_Current->DecodedChunk() : nullptr;
    if (chunk) {
        m_AppliedVolume = SourceVolume(*this);
        bh_audio_play(m_Channel, chunk->buffer, m_Offset, loop ? 1 : 0, m_AppliedVolume);   // a paused voice starts anew at its place
    } else if (AudioSystem::backend() == AudioBackend::Device) {
        Release();
        StartAt(m_Offset);   // the place moved while silent
    }
}

void AudioSource::Silence() {
    m_Offset = Elapsed();
    if (m_Channel >= 0) bh_audio_stop(m_Channel);
    AudioSystem::Stopped(this);
}

void AudioSource::Release() {
    if (m_Channel < 0) return;
    bh_audio_stop(m_Channel);
    AudioSystem::ReleaseChannel(m_Channel);
    m_Channel = -1;
}

void AudioSource::ApplyVolume() {
    const float v = SourceVolume(*this);
    if (v == m_AppliedVolume || m_Channel < 0) return;
    m_AppliedVolume = v;
    bh_audio_volume(m_Channel, v);
}

void AudioSource::Tick() {
    Settle();
    if (!Audible() || m_Channel < 0) return;
    ApplyVolume();
}

}  // namespace Engine
