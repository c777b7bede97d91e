/*
 * Loads a clip, takes a player from the pool and starts it; when that player is stopped, its event
 * calls OnPlayerStopped, which returns it to the pool.
 */
#include "framework/content/SoundSystem.h"
#include "framework/content/AssetSystem.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"

namespace Framework {

using Engine::GameObject;

// m_SoundPool is declared first and so is built before m_StopHandler. That works because MakePool
// only keeps the handler's address and reads it when a player is handed out.
SoundSystem::SoundSystem()
    : m_SoundPool(SoundObject::MakePool(this, &m_StopHandler)),
      m_StopHandler(this, &SoundSystem::OnPlayerStopped) {}

std::shared_ptr<Engine::AudioClip> SoundSystem::GetAsset(const std::string& bundleName) {
    auto clip = std::dynamic_pointer_cast<Engine::AudioClip>(
        AssetSystem::Load(bundleName, AssetSystem::AssetNameOf(bundleName), Engine::AssetType::Of<Engine::AudioClip>()));
    if (!clip) Engine::Debug::LogError(Engine::Format(LOG_ASSET, bundleName));
    return clip;
}

SoundObject* SoundSystem::Play(const std::string& bundleName, bool loop) {
    std::shared_ptr<Engine::AudioClip> clip = GetAsset(bundleName);
    if (!clip) return nullptr;   // a player needs a clip: none is taken
    SoundObject* player = instance()->m_SoundPool.Get();
    if (player) player->Play(clip, 1.f, loop);
    return player;
}

void SoundSystem::Clear() { instance()->m_SoundPool.Clear(true); }

void SoundSystem::OnDestroy() { m_SoundPool.Clear(true); }

}  // namespace Framework
