// Assets out of asset bundles: every bundle opened once and kept by name, its dependencies (from
// the manifest of the bundle set) opened before it, synchronous and asynchronous loads of one
// asset or of all assets of a bundle. Bundles open from the download cache: a bundle's file is
// the cached copy of <asset URL>/<bundle name> (DownloadSystem); bringing the files into the cache
// is the application's business and happens first.
//
//   Framework::AssetSystem::Init("http://127.0.0.1:8080/Linux", "Linux");     // reads the manifest
//   auto menu = Framework::AssetSystem::Load("ui/menu.bundle");               // the template "menu"
//   Framework::AssetSystem::LoadAsync(callback, "ui/menu.bundle", "title", AssetType::Of<TextAsset>());
//
// Results are engine objects (a template comes as Engine::TemplateAsset, see Engine::TemplateRoot).
// An asynchronous load hands its callback a std::any holding a std::shared_ptr<Engine::Object>
// (one asset), a std::vector<std::shared_ptr<Engine::Object>> (all assets), or nothing (no
// bundle, no such asset). Main thread only; asynchronous work runs as tasks on Core.
#pragma once

#include "framework/core/Singleton.h"
#include "platform/assets/AssetBundle.h"
#include "platform/assets/AssetBundleManifest.h"
#include "platform/core/Coroutine.h"
#include "platform/core/Delegate.h"
#include "platform/core/GameObject.h"

#include <any>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace Framework {

class AssetSystem : public Singleton<AssetSystem> {
public:
    static constexpr const char* FORMAT_PATH = "{0}/{1}";
    static constexpr const char* LOG_NULL = "Load complete callback is null.";
    static constexpr const char* LOG_GET = "Can't find out asset bundle:{0}.";

    using BundleCallback = Engine::Delegate<void(const std::shared_ptr<Engine::AssetBundle>&)>;
    using LoadCallback = Engine::Delegate<void(const std::any& result, const std::any& arg)>;

    // One asynchronous asset request, handed back to the caller.
    class LoadInfo {
    public:
        LoadCallback loadCallback;                       // called once, when loaded
        std::string bundleName;
        std::optional<std::string> name;                 // none or empty: every asset of the bundle
        const Engine::AssetType* type = nullptr;         // none: every kind
        std::any arg;                                    // handed back to loadCallback as it is
        std::shared_ptr<Engine::AssetBundleRequest> request;   // set when loading starts
        float progress() const { return request ? request->progress() : 0.f; }
    };

    // --- Set-up ----------------------------------------------------------------------------
    // Clear(), then reads the manifest from the bundle `manifest` in the cache, if it is there. A
    // manifest bundle that does not open or read (a cycle among its bundles, say) leaves no manifest,
    // and its copy leaves the cache, as does that of any bundle that does not open.
    static void Init(std::string assetURL, const std::string& manifest);
    static const std::shared_ptr<Engine::AssetBundleManifest>& manifest() { return instance().m_Manifest; }

    // --- Bundles ---------------------------------------------------------------------------
    static void Add(const std::string& bundleName, std::shared_ptr<Engine::AssetBundle> assetBundle);   // replaces
    static void Remove(const std::string& bundleName, bool unload = true);   // unload: with its assets; else they stay
    static void Unload(const std::string& bundleName, bool unloadAll);
    static void Clear();                                                     // every bundle, with its assets
    // Opens the bundle (and first its dependencies); null when it cannot be opened.
    static std::shared_ptr<Engine::AssetBundle> Get(const std::string& bundleName);
    // The same over frames; at once (before returning) for a bundle already open. A null callback is never called.
    static void GetAsync(const std::string& bundleName, BundleCallback onLoadComplete);

    // --- Assets ----------------------------------------------------------------------------
    // name none: derived from the bundle name ("ui/menu.bundle" -> "menu"); type none: a template.
    static std::shared_ptr<Engine::Object> Load(const std::string& bundleName, std::optional<std::string> name = std::nullopt,
                                                const Engine::AssetType* type = Engine::AssetType::Of<Engine::GameObject>());
    // type none: every kind. Null when the bundle cannot be opened.
    static std::optional<std::vector<std::shared_ptr<Engine::Object>>> LoadAll(const std::string& bundleName,
                                                                               const Engine::AssetType* type = nullptr);
    // Null (and LOG_NULL) without a callback. An empty name loads every asset of the bundle.
    static std::shared_ptr<LoadInfo> LoadAsync(LoadCallback loadComplete, const std::string& bundleName,
                                               std::optional<std::string> name = std::nullopt,
                                               const Engine::AssetType* type = Engine::AssetType::Of<Engine::GameObject>(),
                                               std::any arg = {});
    static std::shared_ptr<LoadInfo> LoadAllAsync(LoadCallback loadCallback, const std::string& bundleName,
                                                  const Engine::AssetType* type = nullptr, std::any arg = {});

    // The asset name a bundle name gives: after the last "/", before the last "." (all of the
    // last segment when it has no ".").
    static std::string AssetNameOf(const std::string& bundleName);

    AssetSystem() = default;

private:
    static std::string GetPath(const std::string& bundleName);
    static std::shared_ptr<Engine::AssetBundle> Open(const std::string& bundleName, const std::string& path);   // synchronously
    static void ForgetCachedCopy(const std::string& bundleName);
    static void GetAllDependencies(const std::string& bundleName, std::vector<std::string>& dependenList);
    static void Enqueue(const std::shared_ptr<LoadInfo>& info);
    static void StartLoad(std::shared_ptr<LoadInfo> loadInfo);
    static void StartNext();
    static Engine::Coroutine OpenBundles(std::vector<std::string> names, std::function<void()> done);   // the bundle-opening task
    static Engine::Coroutine LoadAssets(std::shared_ptr<LoadInfo> info, std::shared_ptr<Engine::AssetBundle> bundle);   // the asset-loading task

    std::shared_ptr<Engine::AssetBundleManifest> m_Manifest;
    std::string m_AssetURL;
    std::unordered_map<std::string, std::shared_ptr<Engine::AssetBundle>> m_AssetBundleMap;
    std::unordered_map<std::string, std::shared_ptr<Engine::AssetBundleCreateRequest>> m_RequestMap;
    std::deque<std::shared_ptr<LoadInfo>> m_LoadQueue;   // waiting requests; see LoadAsync
};

}  // namespace Framework
