/*
 * Plays bundle clips on pooled players. Play loads the clip before it takes a player, and a
 * player's stop event leads to OnPlayerStopped, which returns it to the pool. Update polls the
 * one-shots and stops those that have finished, so they come back by the same path.
 */
#include "framework/content/SoundSystem.h"
#include "framework/content/AssetSystem.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"

namespace Framework {

using Engine::GameObject;

// The pool is declared first and so built first: it receives only the address of a handler that
// does not exist yet, and must not use it before a player is handed out.
SoundSystem::SoundSystem()
    : m_SoundPool(SoundObject::MakePool(this, &m_StopHandler)),
      m_StopHandler(this, &SoundSystem::OnPlayerStopped) {}

std::shared_ptr<Engine::AudioClip> SoundSystem::GetAsset(const std::string& bundleName) {
    // The cast gives null both for a failed load and for an asset of another type.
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

SoundObject* SoundSystem::PlayOneShot(const std::string& bundleName) {
    SoundObject* player = Play(bundleName, false);
    if (player) instance()->m_OneShots.emplace_back(player);
    return player;
}

void SoundSystem::Update() {
    // Backwards: a player stopped here leaves the list (OnPlayerStopped) at the place just read.
    for (size_t i = m_OneShots.size(); i-- > 0;) {
        SoundObject* player = m_OneShots[i].Get();
        const Engine::AudioSource* source = player ? player->audioSource() : nullptr;
        if (!source) m_OneShots.erase(m_OneShots.begin() + static_cast<std::ptrdiff_t>(i));
        else if (!source->isPlaying() && !source->isPaused()) player->Stop(false);
    }
}

void SoundSystem::OnPlayerStopped(SoundObject* player) {
    // Must leave the list before reuse, or Update could stop the player under its next user.
    std::erase_if(m_OneShots, [player](const Engine::Ref<SoundObject>& p) { return p.Get() == player; });
    m_SoundPool.Remove(player);
}

void SoundSystem::Clear() { instance()->m_SoundPool.Clear(true); }

void SoundSystem::OnDestroy() { m_SoundPool.Clear(true); }

}  // namespace Framework
