// The desktop's sound device: SDL2_mixer (loaded when a device opens), one mixer channel per
// playing source, each clip decoded into a mixer chunk when it first plays.
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/MixerLibrary.h"
#include "platform/audio/detail/AudioState.h"
#include "platform/core/Log.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

namespace Engine {

namespace {
// Only the starting number; AcquireChannel doubles it when every channel has an owner.
constexpr int kFirstChannels = 16;
detail::AudioState& MixerState() { return detail::Audio(); }
const detail::MixerLibrary& DeviceMixer() { return detail::Mixer(); }   // once a device is open

// Byte offset of a place in a decoded chunk, on a whole sample frame.
uint32_t BytesAt(const Mix_Chunk* chunk, double seconds) {
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    // Uses the device's format, not the clip's, because the mixer converts a chunk to it when
    // loading. If the query fails, 0 makes the sound start from the beginning.
    if (!DeviceMixer().QuerySpec(&frequency, &format, &channels)) return 0;
    const uint32_t frame = static_cast<uint32_t>(SDL_AUDIO_BITSIZE(format) / 8 * channels);
    const double frames = std::floor(std::max(0.0, seconds) * frequency);
    const uint64_t bytes = static_cast<uint64_t>(frames) * frame;
    // At 44100 Hz in 16-bit stereo a frame is 4 bytes, so 1.5 seconds is 66150 frames, or byte
    // 264600. The cap is the chunk's length rounded down to whole frames, so a place past the end
    // cannot point outside the samples or split a frame.
    return static_cast<uint32_t>(std::min<uint64_t>(bytes, chunk->alen - chunk->alen % frame));
}
}  // namespace

namespace detail {
// SDL reads the whole WAV (it checks every chunk), with no audio device needed.
ClipFacts ProbeWav(const std::string& bytes, const std::string& name) {
    SDL_AudioSpec wav{};
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    // The 1 hands `rw` to SDL, which closes it on success and on failure alike.
    if (!rw || !SDL_LoadWAV_RW(rw, 1, &wav, &buffer, &length))
        throw std::runtime_error("AudioClip: \"" + name + "\" is not a readable WAV file (" + SDL_GetError() + ")");
    SDL_FreeWAV(buffer);
    const int frameBytes = (SDL_AUDIO_BITSIZE(wav.format) / 8) * wav.channels;
    if (frameBytes <= 0 || wav.freq <= 0) throw std::runtime_error("AudioClip: \"" + name + "\" has no samples");
    // `length` is the size of the decoded samples: 176400 bytes of 16-bit stereo make 44100 sample
    // frames.
    const int64_t samples = length / static_cast<Uint32>(frameBytes);
    if (samples == 0) throw std::runtime_error("AudioClip: \"" + name + "\" has no samples");
    return {wav.freq, wav.channels, samples};
}

}  // namespace detail

// --- The device --------------------------------------------------------------------------------

bool AudioSystem::OpenDevice() {
    detail::AudioState& s = MixerState();
    if (s.backend == AudioBackend::Device) return true;
    // Doubles as the failure flag: each failed step fills it, and an empty string further down
    // means the device is open.
    std::string why;
    const detail::MixerLibrary* mixer = detail::MixerLibrary::Load(why);
    if (!mixer) {
        why = "the mixer library cannot be loaded: " + why;
    } else if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        why = SDL_GetError();
    } else {
        mixer->Init(MIX_INIT_OGG);
        if (mixer->OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
            why = SDL_GetError();
            // Undoes the steps already taken, in reverse, so that a later call can try again from
            // the start.
            mixer->Quit();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        }
    }
    if (!why.empty()) {
        // `told` limits this to one line, however often opening is tried.
        if (!s.told) Debug::Log("Audio: no sound device (" + why + "); sound is off and sources keep time on their own.");
        s.told = true;
        return false;
    }
    detail::StopEverySource();   // sources that started on the null clock start again on the device when asked
    // Sized by the number of channels the mixer reports, since the index in this table is the
    // mixer's channel number.
    s.channelOwner.assign(static_cast<size_t>(DeviceMixer().AllocateChannels(kFirstChannels)), nullptr);
    s.channelsInUse = 0;
    // Set last: until then AcquireChannel hands out nothing, so no source can take a channel
    // before the table exists.
    s.backend = AudioBackend::Device;
    return true;
}

void AudioSystem::Close() {
    detail::AudioState& s = MixerState();
    detail::StopEverySource();
    if (s.backend != AudioBackend::Device) return;
    // Walks a copy, because Release empties slots of the real table through ReleaseChannel. Paused
    // sources keep their state and place but lose the channel, so they can still go on later, on
    // the clock or on a reopened device.
    for (AudioSource* owner : std::vector<AudioSource*>(s.channelOwner))   // paused ones hold channels too
        if (owner) owner->Release();
    DeviceMixer().HaltChannel(-1);
    DeviceMixer().CloseAudio();
    DeviceMixer().Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    s.channelOwner.clear();
    s.channelsInUse = 0;
    s.backend = AudioBackend::Null;
}

int AudioSystem::AcquireChannel(AudioSource* source) {
    detail::AudioState& s = MixerState();
    if (s.backend != AudioBackend::Device) return -1;
    size_t free = 0;
    while (free < s.channelOwner.size() && s.channelOwner[free]) ++free;
    if (free == s.channelOwner.size()) {
        // Doubles the channels when all are taken: with 16 in use the mixer is asked for 32 and
        // the source gets channel 16. If the mixer grants no more, -1 leaves the source playing
        // silently on its clock.
        s.channelOwner.resize(static_cast<size_t>(DeviceMixer().AllocateChannels(static_cast<int>(free * 2))), nullptr);
        if (free >= s.channelOwner.size()) return -1;
    }
    s.channelOwner[free] = source;
    ++s.channelsInUse;
    return static_cast<int>(free);
}

Mix_Chunk* AudioSystem::DecodeChunk(const void* bytes, size_t size) {
    if (MixerState().backend != AudioBackend::Device) return nullptr;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes, static_cast<int>(size));
    // The 1 passes ownership of `rw` to the mixer. Despite its name, the call also reads Ogg
    // Vorbis, so both clip formats go through here.
    return rw ? DeviceMixer().LoadWAV_RW(rw, 1) : nullptr;
}

void AudioSystem::ReleaseChunk(Mix_Chunk* chunk) {
    // After Close the mixer is gone but the chunk's memory is still ours to free.
    if (chunk) DeviceMixer().FreeChunk(chunk);
}

// --- Clips ------------------------------------------------------------------------------------

AudioClip::~AudioClip() {
    if (m_Chunk) AudioSystem::ReleaseChunk(m_Chunk);
}

Mix_Chunk* AudioClip::DecodedChunk() {
    // One attempt per clip: a failure is remembered, so a clip that cannot be decoded logs once
    // instead of at every play. Call this only with a device open, as an attempt without one
    // counts too; StartAt ensures that by acquiring a channel first.
    if (m_Chunk || m_DecodeTried) return m_Chunk;
    m_DecodeTried = true;
    m_Chunk = AudioSystem::DecodeChunk(m_Encoded.data(), m_Encoded.size());
    if (!m_Chunk) Debug::LogError("AudioClip: \"" + name() + "\" cannot be decoded for the mixer (" + SDL_GetError() + "); it plays silently.");
    return m_Chunk;
}

// --- Sources ----------------------------------------------------------------------------------

void AudioSource::StartAt(double position) {
    // The clock is set before the device is touched, so each early return below leaves a source
    // that is silent but still keeps time and ends. Callers must hold no channel or m_Rest here,
    // as both are overwritten.
    m_Offset = position;
    m_StartedAt = AudioSystem::clock();
    // No real volume equals -1, so ApplyVolume is sure to set the new channel, which may still
    // have its last owner's volume.
    m_AppliedVolume = -1.f;
    AudioSystem::Started(this);
    m_Channel = AudioSystem::AcquireChannel(this);
    if (m_Channel < 0) return;
    Mix_Chunk* chunk = m_Current->DecodedChunk();
    if (!chunk) {
        Release();
        return;
    }
    // Comes before playing, so that the first samples already have the right volume.
    ApplyVolume();
    const uint32_t skip = position > 0 ? BytesAt(chunk, position) : 0;
    if (skip == 0) {
        DeviceMixer().PlayChannelTimed(m_Channel, chunk, loop ? -1 : 0, -1);
        return;
    }
    // The mixer cannot loop back to a point before the chunk it was given. A 10-second loop
    // started at 3 therefore plays these last 7 seconds once, and Tick then starts the whole clip.
    m_Rest = DeviceMixer().QuickLoad_RAW(chunk->abuf + skip, chunk->alen - skip);   // shares the clip's samples
    if (m_Rest) DeviceMixer().PlayChannelTimed(m_Channel, m_Rest, 0, -1);
}

void AudioSource::Resume() {
    m_StartedAt = AudioSystem::clock();
    AudioSystem::Started(this);
    if (m_Channel >= 0) DeviceMixer().Resume(m_Channel);
    else if (AudioSystem::backend() == AudioBackend::Device) StartAt(m_Offset);   // the place moved while silent
}

void AudioSource::Silence() {
    // Must be read while the source still counts as audible, so callers change m_State or
    // m_Suspended only after this call; otherwise the time played since m_StartedAt would be lost.
    m_Offset = Elapsed();
    if (m_Channel >= 0) DeviceMixer().Pause(m_Channel);
    AudioSystem::Stopped(this);
}

void AudioSource::Release() {
    if (m_Channel >= 0) {
        // Halting comes before m_Rest is freed below, because the mixer may still be reading it. A
        // second Release finds nothing to do.
        DeviceMixer().HaltChannel(m_Channel);
        AudioSystem::ReleaseChannel(m_Channel);
        m_Channel = -1;
    }
    if (m_Rest) {
        DeviceMixer().FreeChunk(m_Rest);
        m_Rest = nullptr;
    }
}

void AudioSource::ApplyVolume() {
    const float v = mute ? 0.f : std::clamp(volume, 0.f, 1.f) * AudioListener::volume();
    // Tick calls this each frame, so an unchanged volume is not sent again.
    if (v == m_AppliedVolume || m_Channel < 0) return;
    m_AppliedVolume = v;
    // The mixer's scale ends at 128: a source at 0.5 under a listener at 0.5 gives 32.
    DeviceMixer().Volume(m_Channel, static_cast<int>(std::lround(v * MIX_MAX_VOLUME)));
}

void AudioSource::Tick() {
    // May stop the source and give its channel back, which is why the state is tested again right
    // after.
    Settle();
    if (!Audible() || m_Channel < 0) return;
    ApplyVolume();
    // A loop that started from a seek point plays the rest once, then the whole clip round and round.
    if (m_Rest && !DeviceMixer().Playing(m_Channel)) {
        DeviceMixer().FreeChunk(m_Rest);
        m_Rest = nullptr;
        if (loop && m_Current->DecodedChunk()) DeviceMixer().PlayChannelTimed(m_Channel, m_Current->DecodedChunk(), -1, -1);
    }
}

}  // namespace Engine
