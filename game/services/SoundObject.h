// One pooled sound player: wraps the audio source on its object and plays one clip at a time.
// Adding it adds an audio source if the object has none.
#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Delegate.h"

#include <memory>

namespace Engine {
class AudioClip;
class AudioSource;
}  // namespace Engine

namespace Game {

class SoundObject : public Engine::Behaviour {
public:
    Engine::Event<SoundObject*> onStopEvent;   // fired once by Stop, then cleared

    // --- Playing -------------------------------------------------------------------------------
    void Play(const std::shared_ptr<Engine::AudioClip>& audioClip, float volume, bool loop);
    void Replay();                             // from the start, if a clip is set
    void Stop(bool destroy);                   // silent and free; destroy: the object goes too
    void Pause();
    void UnPause();

    // --- Volume --------------------------------------------------------------------------------
    void SetVolume(float val);
    float GetVolume() const;                   // 0 without an audio source

    Engine::AudioSource* audioSource() const;

protected:
    void Awake() override;

private:
    Engine::Ref<Engine::AudioSource> m_AudioSource;
};

}  // namespace Game
