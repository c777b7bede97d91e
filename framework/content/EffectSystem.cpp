/*
 * Hands out named effects and takes them back. Play finds or makes the pool for a name and
 * activates an effect from it; when the pool needs a new one, its handler calls Construct, which
 * copies the template that GetAsset loads. Stop goes the other way, from the effect's name to its
 * pool. EffectObject holds only a reference to its scene object, so its methods check whether that
 * object still exists. Init has to set the bundle before the first Play.
 */
#include "framework/content/EffectSystem.h"
#include "framework/content/AssetSystem.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Format.h"
#include "platform/core/Instantiate.h"
#include "platform/core/Log.h"

namespace Framework {

using Engine::GameObject;

// --- EffectObject ----------------------------------------------------------------------------

std::string EffectObject::name() const { return m_GameObject ? m_GameObject->name() : std::string(); }
void EffectObject::SetName(std::string name) {
    if (GameObject* go = m_GameObject.Get()) go->SetName(std::move(name));
}
Engine::Transform* EffectObject::transform() const { return m_GameObject ? m_GameObject->transform() : nullptr; }
void EffectObject::Play() {
    if (GameObject* go = m_GameObject.Get()) go->SetActive(true);
}
void EffectObject::Stop() {
    if (GameObject* go = m_GameObject.Get()) go->SetActive(false);
}

// --- EffectSystem ----------------------------------------------------------------------------

void EffectSystem::Init(std::string bundleName) { instance()->m_BundleName = std::move(bundleName); }

EffectObject* EffectSystem::Play(const std::string& name) {
    EffectObject* effect = instance()->GetEffectPool(name).Get();
    if (effect) effect->Play();
    return effect;
}

// An effect renamed through SetName while in use no longer leads to its own pool; with no pool
// under its name, the call does nothing.
void EffectSystem::Stop(EffectObject* effectObject) {
    if (!effectObject) return;
    EffectSystem* self = instance();
    auto it = self->m_EffectPoolMap.find(effectObject->name());
    if (it != self->m_EffectPoolMap.end()) it->second->Remove(effectObject);
}

void EffectSystem::Clear() {
    EffectSystem* self = instance();
    // Moved out first, so code that runs while effects are destroyed sees a system with no pools.
    // Pointers from Play dangle afterwards, since the pools' handler deletes the wrappers.
    auto pools = std::move(self->m_EffectPoolMap);
    self->m_EffectPoolMap.clear();
    for (auto& [name, pool] : pools) pool->Clear(true);
}

void EffectSystem::OnDestroy() {
    auto pools = std::move(m_EffectPoolMap);
    m_EffectPoolMap.clear();
    for (auto& [name, pool] : pools) pool->Clear(true);
}

const GameObject* EffectSystem::GetAsset(const std::string& name) {
    GameObject* root = Engine::TemplateRoot(AssetSystem::Load(m_BundleName, name, Engine::AssetType::Of<GameObject>()));
    if (!root) Engine::Debug::LogError(Engine::Format(LOG_ASSET, name));
    return root;
}

// A pool's effects are copies of the template of the pool's own name, named after it so Stop
// finds the pool; with no template (reported), an empty object of that name stands in.
EffectObject* EffectSystem::Construct(const std::string& name) {
    const GameObject* asset = GetAsset(name);
    GameObject* go = asset ? Engine::Instantiate(asset, transform()) : GameObject::Create(name);
    go->SetActive(false);
    // Instantiate was given the parent already; an object from Create still needs it.
    if (!asset) go->transform()->SetParent(transform(), false);
    go->SetName(name);
    return new EffectObject(go);
}

// The map holds pools by unique_ptr, so the returned reference survives later insertions that
// rehash it.
ObjectPool<EffectObject>& EffectSystem::GetEffectPool(const std::string& name) {
    auto it = m_EffectPoolMap.find(name);
    if (it != m_EffectPoolMap.end()) return *it->second;
    auto pool = std::make_unique<ObjectPool<EffectObject>>(
        [this, name]() -> EffectObject* { return Construct(name); },
        [](EffectObject* e) {
            e->Stop();
            if (GameObject* go = e->gameObject()) Engine::Object::Destroy(go);
            delete e;
        },
        [](EffectObject* e) {
            if (GameObject* go = e->gameObject()) go->SetActive(true);
        },
        [this](EffectObject* e) {
            e->Stop();
            if (GameObject* go = e->gameObject()) {
                // The caller may have attached the effect elsewhere, so it is brought back under
                // this object.
                go->transform()->SetParent(transform(), false);
                go->SetActive(false);
            }
        });
    return *m_EffectPoolMap.emplace(name, std::move(pool)).first->second;
}

}  // namespace Framework
