// The audio backend: SDL2_mixer on a sound device, one mixer channel per playing source, or with
// no device (headless runs, machines without a sound card) the null backend, where every source
// keeps its own clock so isPlaying, time and lengths behave the same and nothing is heard.
//
//   AudioModule()                // installed at start-up: components, the clip loader, the frame hook
//   AudioSystem::OpenDevice();   // window hosts; headless hosts leave the null backend in place
//
// Main thread only. The mixer's own thread is guarded by SDL_mixer's lock; nothing here is
// touched from it.
#pragma once

#include <cstddef>

struct Mix_Chunk;

namespace Engine {

class AudioSource;
struct Module;

enum class AudioBackend { Null, Device };

class AudioSystem {
public:
    // --- Start-up and shut-down --------------------------------------------------------------
    static bool OpenDevice();                // false (said once in the log) when no device opens: null backend
    static void Close();                     // stops every source, closes the device; the null backend remains
    static AudioBackend backend();

    // --- Facts -----------------------------------------------------------------------------
    static int playingCount();               // sources audible now
    static int channelsInUse();              // mixer channels held (0 under the null backend)

    // --- For AudioSource and AudioClip ---------------------------------------------------------
    static void Started(AudioSource* source);    // it began playing (or resumed)
    static void Stopped(AudioSource* source);    // it stopped, paused or went inactive
    static int AcquireChannel(AudioSource* source);   // -1 under the null backend
    static void ReleaseChannel(int channel);
    static Mix_Chunk* DecodeChunk(const void* bytes, size_t size);   // null without a device
    static void ReleaseChunk(Mix_Chunk* chunk);
    static double clock();                   // seconds on the audio clock (unscaled game time)
};

// Registers AudioSource, AudioListener and .wav/.ogg, and ticks the sources (platform/host/Engine.h).
const Module& AudioModule();

}  // namespace Engine
