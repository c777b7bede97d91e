// Plays an AudioClip: play, pause, resume, stop, seek, loop. Several sources play at once, each
// on its own mixer channel; with no sound device each keeps its own clock (AudioSystem.h), so
// isPlaying turns false when the clip's length has passed, exactly, in game frames.
//
// An inactive or disabled source is silent: one that was playing holds its place and goes on when
// it becomes active again (so "deactivate, then pause" and "activate, then resume" work in either
// order). A stopped source with playOnAwake starts whenever it becomes active and enabled.
#pragma once

#include "platform/core/Component.h"

#include <memory>

struct Mix_Chunk;

namespace Engine {

class AudioClip;

class AudioSource : public Component {
public:
    AudioSource() = default;
    ~AudioSource() override;

    // --- Settings (serialized) ---------------------------------------------------------------
    std::shared_ptr<AudioClip> clip;   // what Play plays; changing it leaves a playing sound alone
    float volume = 1.f;                // 0..1, times AudioListener::volume()
    bool loop = false;
    bool playOnAwake = true;
    bool mute = false;

    // --- Playback --------------------------------------------------------------------------
    void Play();                       // from the start (from `time` if it was set while stopped)
    void Stop();                       // silent, back to the start
    void Pause();                      // holds the place
    void UnPause();                    // goes on from the place held
    bool isPlaying() const;            // audible now: playing, active and enabled, not past the end
    bool isPaused() const;
    float time() const;                // seconds into the clip
    void SetTime(float seconds);       // clamped to the clip

    // --- For AudioSystem --------------------------------------------------------------------
    void Tick();                       // once a frame while audible: ends, loops, volume

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class AudioSystem;
    enum class State { Stopped, Playing, Paused };
    bool Audible() const { return m_State == State::Playing && !m_Suspended; }
    double Elapsed() const;            // seconds played since the clip's start, not wrapped
    bool PastEnd() const;
    void Settle();                     // a sound whose time is up stops now
    void StartAt(double position);     // audible from the position, on a fresh channel
    void Resume();                     // audible again after a pause or suspension
    void Silence();                    // keeps the channel, paused
    void Release();                    // gives the channel back
    void ApplyVolume();

    State m_State = State::Stopped;
    bool m_Suspended = false;          // playing, but inactive or disabled
    double m_Offset = 0;               // place in the clip when it last became audible or silent
    double m_StartedAt = 0;            // audio clock when it last became audible
    std::shared_ptr<AudioClip> m_Current;   // the clip sounding (clip may change meanwhile)
    int m_Channel = -1;                // mixer channel, -1 under the null backend
    Mix_Chunk* m_Rest = nullptr;       // the clip from a seek point on (device), played once before looping
    float m_AppliedVolume = -1.f;
    int m_ListIndex = -1;              // slot in AudioSystem's list of audible sources
};

}  // namespace Engine
