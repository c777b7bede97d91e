#include "platform/audio/AudioSystem.h"
#include "platform/assets/Resources.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/DenseList.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/Module.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

#include <SDL.h>
#include "platform/audio/MixerLibrary.h"

#include <vector>

namespace Engine {

namespace {
constexpr int kFirstChannels = 16;

struct State {
    AudioBackend backend = AudioBackend::Null;
    DenseList<AudioSource> audible;               // AudioSource::m_ListIndex is the slot
    std::vector<AudioSource*> channelOwner;       // one per mixer channel allocated; null when free
    int channelsInUse = 0;
    bool told = false;                            // the fall-back to the null backend was logged
};
State& S() {
    static State s;
    return s;
}

void Tick() {
    const auto& list = S().audible.items();
    // Ticking may stop a source, which takes it out of the list: walk from the back.
    for (size_t i = list.size(); i-- > 0;)
        if (i < list.size()) list[i]->Tick();
}

void StopEverything() {
    auto list = S().audible.items();   // copy: stopping edits the list
    for (AudioSource* s : list) s->Stop();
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
    setup.OnReset(Delegate<void()>([] {
        StopEverything();
        AudioListener::SetVolume(1.f);
    }));
}
}  // namespace

const Module& AudioModule() {
    static const Module m{"audio", {"core", "assets"}, "AudioSource, AudioListener; .wav/.ogg clips; post-late-update stage: source clocks",
                          &Install};
    return m;
}

bool AudioSystem::OpenDevice() {
    State& s = S();
    if (s.backend == AudioBackend::Device) return true;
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
            mixer->Quit();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        }
    }
    if (!why.empty()) {
        if (!s.told) Debug::Log("Audio: no sound device (" + why + "); sound is off and sources keep time on their own.");
        s.told = true;
        return false;
    }
    StopEverything();   // sources that started on the null clock start again on the device when asked
    s.channelOwner.assign(static_cast<size_t>(detail::Mixer().AllocateChannels(kFirstChannels)), nullptr);
    s.channelsInUse = 0;
    s.backend = AudioBackend::Device;
    return true;
}

void AudioSystem::Close() {
    State& s = S();
    StopEverything();
    if (s.backend != AudioBackend::Device) return;
    for (AudioSource* owner : std::vector<AudioSource*>(s.channelOwner))   // paused ones hold channels too
        if (owner) owner->Release();
    detail::Mixer().HaltChannel(-1);
    detail::Mixer().CloseAudio();
    detail::Mixer().Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    s.channelOwner.clear();
    s.channelsInUse = 0;
    s.backend = AudioBackend::Null;
}

AudioBackend AudioSystem::backend() { return S().backend; }
int AudioSystem::playingCount() { return static_cast<int>(S().audible.size()); }
int AudioSystem::channelsInUse() { return S().channelsInUse; }
double AudioSystem::clock() { return Time::realtimeSinceStartup(); }

void AudioSystem::Started(AudioSource* source) { S().audible.Add(source, source->m_ListIndex); }
void AudioSystem::Stopped(AudioSource* source) { S().audible.Remove(source->m_ListIndex); }

int AudioSystem::AcquireChannel(AudioSource* source) {
    State& s = S();
    if (s.backend != AudioBackend::Device) return -1;
    size_t free = 0;
    while (free < s.channelOwner.size() && s.channelOwner[free]) ++free;
    if (free == s.channelOwner.size()) {
        s.channelOwner.resize(static_cast<size_t>(detail::Mixer().AllocateChannels(static_cast<int>(free * 2))), nullptr);
        if (free >= s.channelOwner.size()) return -1;
    }
    s.channelOwner[free] = source;
    ++s.channelsInUse;
    return static_cast<int>(free);
}

void AudioSystem::ReleaseChannel(int channel) {
    State& s = S();
    if (channel < 0 || static_cast<size_t>(channel) >= s.channelOwner.size() || !s.channelOwner[static_cast<size_t>(channel)]) return;
    s.channelOwner[static_cast<size_t>(channel)] = nullptr;
    --s.channelsInUse;
}

Mix_Chunk* AudioSystem::DecodeChunk(const void* bytes, size_t size) {
    if (S().backend != AudioBackend::Device) return nullptr;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes, static_cast<int>(size));
    return rw ? detail::Mixer().LoadWAV_RW(rw, 1) : nullptr;
}

void AudioSystem::ReleaseChunk(Mix_Chunk* chunk) {
    // After Close the mixer is gone but the chunk's memory is still ours to free.
    if (chunk) detail::Mixer().FreeChunk(chunk);
}

}  // namespace Engine
