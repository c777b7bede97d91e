// One pooled sound player: wraps the audio source on its object and plays one clip at a time.
// Adding it adds an audio source if the object has none.
#pragma once

#include "framework/core/ObjectPool.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Delegate.h"

#include <memory>

namespace Engine {
class AudioClip;
class AudioSource;
}  // namespace Engine

namespace Framework {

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

    // --- Pools of players ----------------------------------------------------------------------
    // The pool both sound managers keep: new players on objects under `owner`, a player handed
    // out subscribes `*stopHandler` (which gives it back), a destroyed one goes with its object.
    static ObjectPool<SoundObject> MakePool(Engine::Behaviour* owner, const Engine::Delegate<void(SoundObject*)>* stopHandler);

protected:
    void Awake() override;

private:
    Engine::Ref<Engine::AudioSource> m_AudioSource;
};

}  // namespace Framework
