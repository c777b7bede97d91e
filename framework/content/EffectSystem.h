// Visual effects by name, reused: each effect name has its own pool of EffectObject, whose scene
// objects are copies of the template of that name in the effects bundle. Play hands one out,
// active; the caller places it; Stop takes it back, hidden, under the EffectSystem object.
//
//   Framework::EffectSystem::Init("effects/boom.bundle");
//   Framework::EffectObject* boom = Framework::EffectSystem::Play("boom");
//   boom->transform()->SetPosition(where);   ...   Framework::EffectSystem::Stop(boom);
//
// Main thread only.
#pragma once

#include "framework/content/EffectObject.h"
#include "framework/core/MonoSingleton.h"
#include "framework/core/ObjectPool.h"

#include <memory>
#include <string>
#include <unordered_map>

namespace Framework {

class EffectSystem : public MonoSingleton<EffectSystem> {
public:
    static constexpr const char* LOG_ASSET = "Can't find out effect asset:{0}.";

    // --- Operations ------------------------------------------------------------------------
    static void Init(std::string bundleName);
    static EffectObject* Play(const std::string& name);     // an active effect of that name
    static void Stop(EffectObject* effectObject);           // back to the pool of its name
    static void Clear();                                    // destroys every effect, in use or not

    size_t poolCount() const { return m_EffectPoolMap.size(); }

protected:
    void OnDestroy() override;

private:
    const Engine::GameObject* GetAsset(const std::string& name);
    ObjectPool<EffectObject>& GetEffectPool(const std::string& name);
    EffectObject* Construct(const std::string& name);

    std::string m_BundleName;
    std::unordered_map<std::string, std::unique_ptr<ObjectPool<EffectObject>>> m_EffectPoolMap;
};

}  // namespace Framework
