/*
 * Plays a sound by looking its path up in a map of loaded clips and lending it a player from the
 * pool. InitSoundManager fills the map, so a Play before it finds no clip and stays silent. A
 * one-shot player is stopped by a timer and a looping one by StopBGM; both go through the player's
 * Stop, and OnPlayerStopped hands the player back to the pool.
 */
#include "game/services/SoundManager.h"

#include "framework/core/TimerSystem.h"
#include "framework/content/SoundObject.h"
#include "platform/assets/Resources.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/storage/PlayerPrefs.h"

namespace Game {

using namespace Engine;

BH_REGISTER_COMPONENT(SoundManager, r.Field("good", &SoundManager::good)
                                        .Field("perfect", &SoundManager::perfect)
                                        .Field("comb", &SoundManager::comb)
                                        .Field("click", &SoundManager::click)
                                        .Field("level", &SoundManager::level)
                                        .Field("peng", &SoundManager::peng))

SoundManager::SoundManager()
    : m_SoundPool(SoundObject::MakePool(this, &m_StopHandler)),
      m_StopHandler(this, &SoundManager::OnPlayerStopped) {
    m_SoundPool.Reserve(kReservedPlayers);
}

void SoundManager::OnPlayerStopped(SoundObject* player) { m_SoundPool.Remove(player); }

// A clip that fails to load is still stored, as a null entry, which Play rejects like an unknown
// path. Both switches count as on when nothing has been stored yet.
void SoundManager::InitSoundManager() {
    for (const std::string* path : {&good, &perfect, &comb, &click, &level, &peng}) {
        std::shared_ptr<AudioClip> clip = Resources::Load<AudioClip>(*path);
        if (!clip) Debug::LogWarning(Engine::Format("The sound clip \"{0}\" is missing from the resources: it stays silent.", *path));
        m_AllAudioClips[*path] = std::move(clip);
    }
    isOpenMusic = PlayerPrefs::GetInt("isOpenMusic", 1) == 1;
    isOpenSound = PlayerPrefs::GetInt("isOpenSound", 1) == 1;
}

// The loop flag also picks the switch: looping sounds obey the music switch, one-shot sounds the
// sound switch.
void SoundManager::Play(const std::string& name, float volume, bool loop) {
    if (loop && !isOpenMusic) return;
    if (!loop && !isOpenSound) return;
    // A clip the build lacks plays nothing, and no player leaves the pool for it.
    auto it = m_AllAudioClips.find(name);
    if (it == m_AllAudioClips.end() || !it->second) return;
    const std::shared_ptr<AudioClip>& clip = it->second;

    SoundObject* player = m_SoundPool.Get();
    if (!player) return;
    if (loop) bgmSoundObject = player;
    player->Play(clip, volume, loop);
    // Reached after the checks have passed and the player has started, so a muted or missing sound
    // raises no event.
    onPlayed.Invoke(name);
    if (loop) return;

    // One call when the clip has played; the player rides in the timer's argument, so starting
    // the timer allocates nothing.
    static const Framework::ObjectCallback stopPlayer(&StopPlayer);
    Framework::TimerSystem::Start(stopPlayer, false, clip->length(), 0.f, 1, Ref<SoundObject>(player));
}

// The argument must hold exactly the Ref<SoundObject> that Play passed in; any other type makes
// the pointer form of any_cast give null, and the call does nothing. The Ref covers a player
// destroyed before its timer fires.
void SoundManager::StopPlayer(const std::any& player) {
    if (const auto* ref = std::any_cast<Ref<SoundObject>>(&player))
        if (SoundObject* p = ref->Get()) p->Stop(false);   // back to the pool
}

bool SoundManager::OnSetSound() {
    isOpenSound = !isOpenSound;
    PlayerPrefs::SetInt("isOpenSound", isOpenSound ? 1 : 0);
    return isOpenSound;
}

bool SoundManager::OnSetMusic() {
    isOpenMusic = !isOpenMusic;
    PlayerPrefs::SetInt("isOpenMusic", isOpenMusic ? 1 : 0);
    // Runs whichever way the switch went. Turning music on starts nothing by itself: the caller
    // has to Play the looping clip again.
    StopBGM();
    return isOpenMusic;
}

void SoundManager::StopBGM() {
    SoundObject* player = bgmSoundObject.Get();
    if (!player) return;
    const AudioSource* source = player->audioSource();
    // A player that finished its loop went back to the pool and may serve another sound now.
    if (source && source->isPlaying() && source->loop) player->Stop(false);
}

int SoundManager::playingCount() const {
    std::vector<SoundObject*> all;
    m_SoundPool.GetAll(all);
    return static_cast<int>(all.size());
}

}  // namespace Game
