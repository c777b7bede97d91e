// The game's sound manager: preloads the six effect clips, honours the player's sound and music
// switches, and plays each sound on a pooled player that returns to the pool by itself once its
// clip has played (one-shot sounds) or when the music is stopped (looping sounds).
#pragma once

#include "framework/core/MonoSingleton.h"
#include "framework/core/ObjectPool.h"
#include "framework/content/SoundObject.h"
#include "platform/core/Delegate.h"

#include <any>
#include <map>
#include <memory>
#include <string>

namespace Engine {
class AudioClip;
}

namespace Game {

using Framework::SoundObject;   // the framework's pooled player, shared with SoundSystem

class SoundManager : public Framework::MonoSingleton<SoundManager> {
public:
    SoundManager();

    // --- Clip paths: callers pass one of these fields -----------------------------------------
    std::string good = "Sounds/good";
    std::string perfect = "Sounds/perfect";
    std::string comb = "Sounds/comb";
    std::string click = "Sounds/click";
    std::string level = "Sounds/level";
    std::string peng = "Sounds/peng";

    bool isOpenMusic = true;                   // looping sounds may play ("isOpenMusic")
    bool isOpenSound = true;                   // one-shot sounds may play ("isOpenSound")

    // --- Operations ------------------------------------------------------------------------------
    void InitSoundManager();                   // loads the clips and the two switches
    void Play(const std::string& name, float volume, bool loop);
    void PlayClick() { Play(click, 1.f, false); }   // the button click of every panel
    bool OnSetSound();                         // toggles and stores the sound switch; the new value
    bool OnSetMusic();                         // toggles and stores the music switch, stops the music
    void StopBGM();

    // --- Reading ---------------------------------------------------------------------------------
    int playingCount() const;                  // players handed out now
    Engine::Event<const std::string&> onPlayed;   // a sound started: its clip path (reports, tests)
    const std::map<std::string, std::shared_ptr<Engine::AudioClip>>& AllAudioClips() const { return m_AllAudioClips; }

private:
    void OnPlayerStopped(SoundObject* player);
    static void StopPlayer(const std::any& player);   // a timer's call: the clip has played

    static constexpr size_t kReservedPlayers = 32;   // the pool's books hold this many players without growing
    Framework::ObjectPool<SoundObject> m_SoundPool;
    std::map<std::string, std::shared_ptr<Engine::AudioClip>> m_AllAudioClips;   // by resource path
    Engine::Ref<SoundObject> bgmSoundObject;   // the player of the last looping sound
    Engine::Delegate<void(SoundObject*)> m_StopHandler;                           // made once, subscribed per hand-out
};

}  // namespace Game
