// The framework's sound manager: plays clips loaded on demand from asset bundles on pooled
// players (SoundObject) and hands the player to the caller, who stops it (which returns it to
// the pool). Volume 1, no switches; destroying the SoundSystem destroys its players.
//
//   Framework::SoundObject* music = Framework::SoundSystem::Play("sounds/theme.bundle", true);
//   ...   music->Stop(false);
//
// Main thread only.
#pragma once

#include "framework/content/SoundObject.h"
#include "framework/core/MonoSingleton.h"
#include "framework/core/ObjectPool.h"

#include <memory>
#include <string>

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
    static std::shared_ptr<Engine::AudioClip> GetAsset(const std::string& bundleName);   // LOG_ASSET when missing
    static void Clear();                                                                 // destroys every player

    size_t playingCount() const { return m_SoundPool.GetAll().size(); }   // players handed out

protected:
    void OnDestroy() override;

private:
    void OnPlayerStopped(SoundObject* player) { m_SoundPool.Remove(player); }

    ObjectPool<SoundObject> m_SoundPool;
    Engine::Delegate<void(SoundObject*)> m_StopHandler;   // made once, subscribed per hand-out
};

}  // namespace Framework
