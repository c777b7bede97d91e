/*
 * Plays one clip at a time on an audio source and reports when it is stopped. Awake finds or adds
 * the source, and the playback methods go through that reference, checking that it is still there.
 * A pool from MakePool subscribes a handler at each hand-out; Stop fires it, which is how the
 * player gets back to its pool.
 */
#include "framework/content/SoundObject.h"

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/ComponentRegistry.h"

namespace Framework {

using namespace Engine;

BH_REGISTER_COMPONENT(SoundObject, (void)r)

void SoundObject::Awake() {
    AudioSource* source = GetComponent<AudioSource>();
    if (!source) source = gameObject()->AddComponent<AudioSource>();
    source->playOnAwake = false;
    m_AudioSource = source;
}

// Only the pointer stopHandler is captured, and it is read at each hand-out, so the delegate has
// to live as long as the pool hands out players.
ObjectPool<SoundObject> SoundObject::MakePool(Behaviour* owner, const Delegate<void(SoundObject*)>* stopHandler) {
    return ObjectPool<SoundObject>(
        [owner]() -> SoundObject* {
            GameObject* go = GameObject::Create("SoundObject");
            go->transform()->SetParent(owner->transform(), false);
            return go->AddComponent<SoundObject>();
        },
        [](SoundObject* player) { player->Stop(true); },
        [stopHandler](SoundObject* player) { player->onStopEvent.Subscribe(*stopHandler); }, {});
}

AudioSource* SoundObject::audioSource() const { return m_AudioSource.Get(); }

void SoundObject::Play(const std::shared_ptr<AudioClip>& audioClip, float volume, bool loop) {
    if (audioClip) gameObject()->SetName(audioClip->name());
    gameObject()->SetActive(true);
    AudioSource* source = m_AudioSource.Get();
    if (!source) return;
    source->SetEnabled(true);
    source->volume = volume;
    source->clip = audioClip;
    source->loop = loop;
    source->Play();
}

void SoundObject::Replay() {
    AudioSource* source = m_AudioSource.Get();
    if (!source || !source->clip) return;
    gameObject()->SetActive(true);
    source->SetEnabled(true);
    source->SetTime(0.f);
    source->Play();
}

void SoundObject::Stop(bool destroy) {
    gameObject()->SetActive(false);
    if (AudioSource* source = m_AudioSource.Get()) {
        source->Stop();
        // Dropping the clip lets go of the shared asset and makes Replay do nothing until the next
        // Play.
        source->clip = nullptr;
        source->SetEnabled(false);
    }
    if (!onStopEvent.Empty()) {
        onStopEvent.Invoke(this);
        // Without the clear, a reused player would carry its old subscription beside the new one
        // and be given back twice.
        onStopEvent.Clear();
    }
    if (destroy) Object::Destroy(gameObject());
}

// Leaves the clip and onStopEvent alone, so a paused player still counts as handed out.
void SoundObject::Pause() {
    gameObject()->SetActive(false);
    if (AudioSource* source = m_AudioSource.Get()) source->Pause();
}

void SoundObject::UnPause() {
    gameObject()->SetActive(true);
    if (AudioSource* source = m_AudioSource.Get()) source->UnPause();
}

void SoundObject::SetVolume(float val) {
    if (AudioSource* source = m_AudioSource.Get()) source->volume = val;
}

float SoundObject::GetVolume() const {
    const AudioSource* source = m_AudioSource.Get();
    return source ? source->volume : 0.f;
}

}  // namespace Framework
