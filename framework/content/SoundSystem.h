// The framework's sound manager: plays clips loaded on demand from asset bundles on pooled
// players (SoundObject). Volume 1, no switches; destroying the SoundSystem destroys its players.
//
// A player from Play is the caller's until the caller stops it, looping or not: every Play owes
// one Stop, which gives the player back to the pool. A one-shot player that is never stopped
// falls silent when its clip ends but stays taken, so a click played that way leaves one player
// behind each time. PlayOneShot gives its player back by itself when the clip has played.
//
//   Framework::SoundObject* music = Framework::SoundSystem::Play("sounds/theme.bundle", true);
//   ...   music->Stop(false);
//   Framework::SoundSystem::PlayOneShot("sounds/click.bundle");   // nothing owed
//
// Main thread only.
#pragma once

#include "framework/content/SoundObject.h"
#include "framework/core/MonoSingleton.h"
#include "framework/core/ObjectPool.h"

#include <memory>
#include <string>
#include <vector>

namespace Engine {
class AudioClip;
}

namespace Framework {

class SoundSystem : public MonoSingleton<SoundSystem> {
public:
    static constexpr const char* LOG_ASSET = "Can't find out sound asset:{0}.";

    SoundSystem();

    // --- Operations ------------------------------------------------------------------------
    // The clip named after the bundle ("sounds/click.bundle" -> "click") playing on a player from
    // the pool; null, with the player left in the pool, when the bundle has no such clip.
    static SoundObject* Play(const std::string& bundleName, bool loop);
    // Play without a loop, the player given back when its clip has played (a paused one waits).
    // The player may be stopped sooner, but not kept: once back in the pool it serves others.
    static SoundObject* PlayOneShot(const std::string& bundleName);
    static std::shared_ptr<Engine::AudioClip> GetAsset(const std::string& bundleName);   // LOG_ASSET when missing
    static void Clear();                                                                 // destroys every player

    size_t playingCount() const { return m_SoundPool.GetAll().size(); }   // players handed out

protected:
    void Update() override;
    void OnDestroy() override;

private:
    void OnPlayerStopped(SoundObject* player);

    ObjectPool<SoundObject> m_SoundPool;
    Engine::Delegate<void(SoundObject*)> m_StopHandler;   // made once, subscribed per hand-out
    std::vector<Engine::Ref<SoundObject>> m_OneShots;    // handed out by PlayOneShot, not stopped yet
};

}  // namespace Framework
