/*
 * Looks up the mixer's functions by name and keeps them as one table of pointers for the life of
 * the process, together with the error text if that failed. Loaded does not check that text, so a
 * Load that returned non-null must come first.
 */
#include "platform/audio/MixerLibrary.h"

#include "platform/core/SharedLibrary.h"

namespace Engine::detail {

namespace {
struct Loading {
    MixerLibrary library{};
    std::string error;   // empty: loaded
};

Loading LoadOnce() {
    Loading l;
    SharedLibrary lib("libSDL2_mixer-2.0.so.0");
    MixerLibrary& m = l.library;
    lib.Find("Mix_Init", m.Init);
    lib.Find("Mix_Quit", m.Quit);
    lib.Find("Mix_OpenAudio", m.OpenAudio);
    lib.Find("Mix_CloseAudio", m.CloseAudio);
    lib.Find("Mix_QuerySpec", m.QuerySpec);
    lib.Find("Mix_AllocateChannels", m.AllocateChannels);
    lib.Find("Mix_LoadWAV_RW", m.LoadWAV_RW);
    lib.Find("Mix_QuickLoad_RAW", m.QuickLoad_RAW);
    lib.Find("Mix_FreeChunk", m.FreeChunk);
    lib.Find("Mix_PlayChannelTimed", m.PlayChannelTimed);
    lib.Find("Mix_Pause", m.Pause);
    lib.Find("Mix_Resume", m.Resume);
    lib.Find("Mix_HaltChannel", m.HaltChannel);
    lib.Find("Mix_Volume", m.Volume);
    lib.Find("Mix_Playing", m.Playing);
    l.error = lib.error();
    return l;
}

const Loading& Once() {
    // Built by the first caller and then kept, so a failed load is not tried again: later Load
    // calls give the same reason.
    static const Loading l = LoadOnce();
    return l;
}
}  // namespace

// `why` is written only on failure.
const MixerLibrary* MixerLibrary::Load(std::string& why) {
    const Loading& l = Once();
    if (l.error.empty()) return &l.library;
    why = l.error;
    return nullptr;
}

const MixerLibrary& MixerLibrary::Loaded() { return Once().library; }

}  // namespace Engine::detail
