/*
 * Runs a source's play state on a clock, so that position, pausing, seeking and ending work the
 * same with or without a sound device. The place in the clip is m_Offset while silent, plus the
 * clock time since m_StartedAt while audible. Play, Pause, UnPause and SetTime first settle a
 * sound that has run out, then change the state and let StartAt, Resume, Silence or Release carry
 * it to the mixer. Being disabled is kept apart from being paused, in m_Suspended, so either can
 * end first.
 */
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

#include <algorithm>
#include <cmath>

namespace Engine {

namespace {
// A sound ends when the clock reaches its length, give or take float rounding of frame steps.
constexpr double kEndSlack = 1e-6;
}  // namespace

AudioSource::~AudioSource() {
    // The channel table and the audible list hold plain pointers to the source, so it has to leave
    // both before its memory goes.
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
    // A sound that has ended but has not been settled yet reads 0, the same as after Settle.
    if (PastEnd()) return 0.f;
    // Elapsed is not wrapped: 23 seconds into a looping 10-second clip reads as 3.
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
    // Only a stopped source honours a time set beforehand; a playing or paused one restarts at 0.
    // The clip may have been swapped for a shorter one since, so a place of 8 in a 5-second clip
    // becomes 5.
    const double from = m_State == State::Stopped ? std::min<double>(m_Offset, clip->length()) : 0.0;
    // Must precede the change of m_Current: m_Rest points into the old clip's samples, and the
    // assignment may destroy that clip.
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
    // A suspended source was already silenced by OnDisable, which also stored its place.
    if (!m_Suspended) Silence();
    m_State = State::Paused;
    m_Suspended = false;
}

void AudioSource::UnPause() {
    Settle();
    if (m_State != State::Paused) return;
    m_State = State::Playing;
    // While inactive it only becomes suspended, and OnEnable resumes it later.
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
    // A paused or suspended source just stores the place. Its channel is gone, so Resume will go
    // through StartAt and pick up the new position.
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
    // A sound already past its end stops here instead of being held as suspended.
    Settle();
    if (!Audible()) return;
    Silence();
    m_Suspended = true;
}

void AudioSource::OnDestroy() { Stop(); }

}  // namespace Engine
