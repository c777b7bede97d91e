/*
 * Ties the sources to the engine and keeps the books they share. Install registers the components
 * and the clip loader, and hooks a tick after late update that runs each audible source. Sources
 * enter the audible list through Started and leave it through Stopped, while channelOwner records
 * who holds which mixer channel. Both live in the one AudioState that the device code also uses.
 */
#include "platform/audio/AudioSystem.h"
#include "platform/assets/Resources.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/Module.h"
#include "platform/core/Log.h"
#include "platform/audio/detail/AudioState.h"
#include "platform/core/Time.h"

#include <vector>

namespace Engine {

namespace detail {
AudioState& Audio() {
    // Built on the first call, so it is ready whichever part of the audio code asks first.
    static AudioState s;
    return s;
}

void StopEverySource() {
    auto list = Audio().audible.items();   // copy: stopping edits the list
    // Reaches audible sources only. Paused and suspended ones have left the list and keep their
    // state and channel, which is why Close releases channel owners separately.
    for (AudioSource* s : list) s->Stop();
}
}  // namespace detail

namespace {
detail::AudioState& S() { return detail::Audio(); }

void Tick() {
    const auto& list = S().audible.items();
    // Ticking may stop a source, which takes it out of the list: walk from the back.
    for (size_t i = list.size(); i-- > 0;)
        if (i < list.size()) list[i]->Tick();
}

void Install(ModuleSetup& setup) {
    ComponentRegistry::Register<AudioSource>("AudioSource")
        .Field("clip", &AudioSource::clip)
        .Field("volume", &AudioSource::volume)
        .Field("loop", &AudioSource::loop)
        .Field("playOnAwake", &AudioSource::playOnAwake)
        .Field("mute", &AudioSource::mute);
    ComponentRegistry::Register<AudioListener>("AudioListener");
    Resources::AddLoader(AudioClip::Loader());
    setup.AddHook(FrameStage::PostLateUpdate, Delegate<void()>(&Tick));
    // A reset silences what is audible and restores full volume, but leaves an open device open.
    setup.OnReset(Delegate<void()>([] {
        detail::StopEverySource();
        AudioListener::SetVolume(1.f);
    }));
}
}  // namespace

const Module& AudioModule() {
    static const Module m{"audio", {"core", "assets"}, "AudioSource, AudioListener; .wav/.ogg clips; post-late-update stage: source clocks",
                          &Install};
    return m;
}

AudioBackend AudioSystem::backend() { return S().backend; }
int AudioSystem::playingCount() { return static_cast<int>(S().audible.size()); }
int AudioSystem::channelsInUse() { return S().channelsInUse; }
double AudioSystem::clock() { return Time::realtimeSinceStartup(); }

// The source stores its own slot in the list, so Stopped can take it out without a search.
void AudioSystem::Started(AudioSource* source) { S().audible.Add(source, source->m_ListIndex); }
void AudioSystem::Stopped(AudioSource* source) { S().audible.Remove(source->m_ListIndex); }

void AudioSystem::ReleaseChannel(int channel) {
    detail::AudioState& s = S();
    // Ignores a channel that is out of range or already free, so that a repeated release cannot
    // lower channelsInUse twice.
    if (channel < 0 || static_cast<size_t>(channel) >= s.channelOwner.size() || !s.channelOwner[static_cast<size_t>(channel)]) return;
    s.channelOwner[static_cast<size_t>(channel)] = nullptr;
    --s.channelsInUse;
}

}  // namespace Engine
