// SDL_mixer, loaded when a sound device is first opened rather than with the program: the library
// and the codec libraries it links (dozens of them) would cost every start in the dynamic linker,
// and offscreen and headless runs never open a device. It is loaded on its own (RTLD_LOCAL), so
// what it brings stays out of the symbols every later library is resolved against.
#pragma once

#include <SDL_mixer.h>

#include <string>

namespace Engine::detail {

struct MixerLibrary {
    decltype(&Mix_Init) Init;
    decltype(&Mix_Quit) Quit;
    decltype(&Mix_OpenAudio) OpenAudio;
    decltype(&Mix_CloseAudio) CloseAudio;
    decltype(&Mix_QuerySpec) QuerySpec;
    decltype(&Mix_AllocateChannels) AllocateChannels;
    decltype(&Mix_LoadWAV_RW) LoadWAV_RW;
    decltype(&Mix_QuickLoad_RAW) QuickLoad_RAW;
    decltype(&Mix_FreeChunk) FreeChunk;
    decltype(&Mix_PlayChannelTimed) PlayChannelTimed;
    decltype(&Mix_Pause) Pause;
    decltype(&Mix_Resume) Resume;
    decltype(&Mix_HaltChannel) HaltChannel;
    decltype(&Mix_Volume) Volume;
    decltype(&Mix_Playing) Playing;

    // Loads it on the first call; nullptr, with the reason in `why`, if it cannot be loaded.
    static const MixerLibrary* Load(std::string& why);
    static const MixerLibrary& Loaded();   // after a Load that succeeded (a device is open)
};

// The mixer's functions, where a device is open (sources play, chunks exist only then).
inline const MixerLibrary& Mixer() { return MixerLibrary::Loaded(); }

}  // namespace Engine::detail
