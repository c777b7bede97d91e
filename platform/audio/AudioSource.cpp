#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

#include "platform/audio/MixerLibrary.h"

#include <algorithm>
#include <cmath>

namespace Engine {

namespace {
// A sound ends when the clock reaches its length, give or take float rounding of frame steps.
constexpr double kEndSlack = 1e-6;

// Byte offset of a place in a decoded chunk, on a whole sample frame.
uint32_t BytesAt(const Mix_Chunk* chunk, double seconds) {
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    if (!detail::Mixer().QuerySpec(&frequency, &format, &channels)) return 0;
    const uint32_t frame = static_cast<uint32_t>(SDL_AUDIO_BITSIZE(format) / 8 * channels);
    const double frames = std::floor(std::max(0.0, seconds) * frequency);
    const uint64_t bytes = static_cast<uint64_t>(frames) * frame;
    return static_cast<uint32_t>(std::min<uint64_t>(bytes, chunk->alen - chunk->alen % frame));
}
}  // namespace

AudioSource::~AudioSource() {
    Release();
    AudioSystem::Stopped(this);
}

// --- Clock -----------------------------------------------------------------------------------

double AudioSource::Elapsed() const { return Audible() ? m_Offset + (AudioSystem::clock() - m_StartedAt) : m_Offset; }

bool AudioSource::PastEnd() const {
    return m_State == State::Playing && !loop && m_Current && Elapsed() >= m_Current->length() - kEndSlack;
}

void AudioSource::Settle() {
    if (!PastEnd()) return;
    Release();
    m_State = State::Stopped;
    m_Suspended = false;
    m_Offset = 0;
    AudioSystem::Stopped(this);
}

// --- Reading ---------------------------------------------------------------------------------

bool AudioSource::isPlaying() const { return Audible() && !PastEnd(); }
bool AudioSource::isPaused() const { return m_State == State::Paused; }

float AudioSource::time() const {
    if (m_State == State::Stopped || !m_Current) return static_cast<float>(m_Offset);
    const double length = m_Current->length();
    const double e = Elapsed();
    if (PastEnd()) return 0.f;
    return static_cast<float>(loop && length > 0 ? std::fmod(e, length) : std::min(e, length));
}

// --- Playback --------------------------------------------------------------------------------

void AudioSource::Play() {
    Settle();
    if (!isActiveAndEnabled()) {
        Debug::LogWarning("AudioSource.Play: \"" + (gameObject() ? gameObject()->name() : name()) +
                          "\" is inactive or disabled, so nothing plays.");
        return;
    }
    if (!clip) return;
    const double from = m_State == State::Stopped ? std::min<double>(m_Offset, clip->length()) : 0.0;
    Release();
    m_Current = clip;
    m_State = State::Playing;
    m_Suspended = false;
    StartAt(from);
}

void AudioSource::Stop() {
    Release();
    m_State = State::Stopped;
    m_Suspended = false;
    m_Offset = 0;
    AudioSystem::Stopped(this);
}

void AudioSource::Pause() {
    Settle();
    if (m_State != State::Playing) return;
    if (!m_Suspended) Silence();
    m_State = State::Paused;
    m_Suspended = false;
}

void AudioSource::UnPause() {
    Settle();
    if (m_State != State::Paused) return;
    m_State = State::Playing;
    if (isActiveAndEnabled()) Resume();
    else m_Suspended = true;
}

void AudioSource::SetTime(float seconds) {
    Settle();
    const double length = m_Current ? m_Current->length() : clip ? clip->length() : 0.0;
    const double place = std::clamp<double>(seconds, 0.0, length);
    if (m_State == State::Stopped) {
        m_Offset = place;
        return;
    }
    const bool audible = Audible();
    Release();   // the device restarts from the new place
    m_Offset = place;
    if (audible) StartAt(place);
}

// --- Activation ------------------------------------------------------------------------------

void AudioSource::OnEnable() {
    if (m_State == State::Playing && m_Suspended) {
        m_Suspended = false;
        Resume();
    } else if (m_State == State::Stopped && playOnAwake && clip) {
        Play();
    }
}

void AudioSource::OnDisable() {
    Settle();
    if (!Audible()) return;
    Silence();
    m_Suspended = true;
}

void AudioSource::OnDestroy() { Stop(); }

// --- Backend ---------------------------------------------------------------------------------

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
    ApplyVolume();
    const uint32_t skip = position > 0 ? BytesAt(chunk, position) : 0;
    if (skip == 0) {
        detail::Mixer().PlayChannelTimed(m_Channel, chunk, loop ? -1 : 0, -1);
        return;
    }
    m_Rest = detail::Mixer().QuickLoad_RAW(chunk->abuf + skip, chunk->alen - skip);   // shares the clip's samples
    if (m_Rest) detail::Mixer().PlayChannelTimed(m_Channel, m_Rest, 0, -1);
}

void AudioSource::Resume() {
    m_StartedAt = AudioSystem::clock();
    AudioSystem::Started(this);
    if (m_Channel >= 0) detail::Mixer().Resume(m_Channel);
    else if (AudioSystem::backend() == AudioBackend::Device) StartAt(m_Offset);   // the place moved while silent
}

void AudioSource::Silence() {
    m_Offset = Elapsed();
    if (m_Channel >= 0) detail::Mixer().Pause(m_Channel);
    AudioSystem::Stopped(this);
}

void AudioSource::Release() {
    if (m_Channel >= 0) {
        detail::Mixer().HaltChannel(m_Channel);
        AudioSystem::ReleaseChannel(m_Channel);
        m_Channel = -1;
    }
    if (m_Rest) {
        detail::Mixer().FreeChunk(m_Rest);
        m_Rest = nullptr;
    }
}

void AudioSource::ApplyVolume() {
    const float v = mute ? 0.f : std::clamp(volume, 0.f, 1.f) * AudioListener::volume();
    if (v == m_AppliedVolume || m_Channel < 0) return;
    m_AppliedVolume = v;
    detail::Mixer().Volume(m_Channel, static_cast<int>(std::lround(v * MIX_MAX_VOLUME)));
}

void AudioSource::Tick() {
    Settle();
    if (!Audible() || m_Channel < 0) return;
    ApplyVolume();
    // A loop that started from a seek point plays the rest once, then the whole clip round and round.
    if (m_Rest && !detail::Mixer().Playing(m_Channel)) {
        detail::Mixer().FreeChunk(m_Rest);
        m_Rest = nullptr;
        if (loop && m_Current->DecodedChunk()) detail::Mixer().PlayChannelTimed(m_Channel, m_Current->DecodedChunk(), -1, -1);
    }
}

}  // namespace Engine
