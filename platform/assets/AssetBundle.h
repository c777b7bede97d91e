// An opened bundle file (BundleArchive.h): hands out its assets as engine objects like those of
// Resources, synchronously or asynchronously. Files in a bundle name other assets by resource
// path; such a path resolves in the bundle itself, then in the other open bundles (its
// dependencies, which are opened first), then in the resource folder.
//
//   auto bundle = Engine::AssetBundle::LoadFromFile(cachePath);              // null, and one error line, if bad
//   GameObject* menu = bundle->LoadAsset<GameObject>("menu");                // a template's root, asleep
//   auto request = bundle->LoadAssetAsync("music", AssetType::Of<AudioClip>());
//   co_await *request;   request->asset ...
//
// Asynchronous opens and loads read and decompress on the loading thread (LoadThread.h) and build
// the objects on the main thread, a few per frame; a frame never waits for the disk. Main thread only.
#pragma once

#include "platform/assets/AssetType.h"
#include "platform/assets/BundleArchive.h"
#include "platform/assets/ResourceLoading.h"
#include "platform/core/AsyncOperation.h"
#include "platform/core/GameObject.h"

#include <memory>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace Engine {

class AssetBundleCreateRequest;
class ModuleSetup;
class AssetBundleRequest;
struct AssetBundlePrefetch;

class AssetBundle : public Object {
public:
    static constexpr const char* MANIFEST_NAME = "AssetBundleManifest";   // the manifest's asset name

    // --- Module (main thread) --------------------------------------------------------------
    // The assets module calls these: the loading thread and its frame hook; a world reset unloads
    // every bundle with its assets.
    static void Install(ModuleSetup& setup);
    static void Shutdown();   // joins the loading thread

    // --- Opening ---------------------------------------------------------------------------
    // Why an open gave nothing: the file itself is bad (missing, damaged, not a bundle: a copy
    // worth fetching again), or a bundle of its name is open already (the file may be fine).
    enum class OpenFailure { None, BadFile, AlreadyOpen };
    // Null, with one error line naming the file and the fault, for a missing, damaged or hostile
    // file, and for a bundle of a name that is already open; `failure` says which.
    static std::shared_ptr<AssetBundle> LoadFromFile(const std::string& path, OpenFailure* failure = nullptr);
    static std::shared_ptr<AssetBundleCreateRequest> LoadFromFileAsync(const std::string& path);
    static std::vector<AssetBundle*> GetAllLoadedAssetBundles();   // in opening order

    ~AssetBundle() override;

    // --- Contents --------------------------------------------------------------------------
    const std::string& bundleName() const { return name(); }
    bool Contains(const std::string& assetName) const;
    std::vector<std::string> GetAllAssetNames() const;
    bool isOpen() const { return static_cast<bool>(m_Archive); }   // false once unloaded

    // --- Loading (main thread) -------------------------------------------------------------
    // By asset name ("menu") or resource path ("ui/menu"); type null means any kind. Null when
    // there is no such asset (no message) or its file is damaged (one error line).
    std::shared_ptr<Object> LoadAsset(const std::string& assetName, const AssetType* type = nullptr);
    template <class T> auto LoadAsset(const std::string& assetName);   // GameObject*, T* for components, else shared_ptr<T>
    std::vector<std::shared_ptr<Object>> LoadAllAssets(const AssetType* type = nullptr);   // index order
    std::shared_ptr<AssetBundleRequest> LoadAssetAsync(const std::string& assetName, const AssetType* type = nullptr);
    std::shared_ptr<AssetBundleRequest> LoadAllAssetsAsync(const AssetType* type = nullptr);

    // --- Unloading -------------------------------------------------------------------------
    // Closes the file. With `unloadAllLoadedObjects` the assets loaded from it go too (templates'
    // objects are destroyed at once); without, they stay usable until the world is reset.
    void Unload(bool unloadAllLoadedObjects);

    explicit AssetBundle(std::shared_ptr<BundleArchive> archive);   // use LoadFromFile

private:
    friend class BundleScope;

    std::vector<const BundleEntry*> Matching(const std::string& assetName) const;
    std::shared_ptr<Object> LoadEntry(const BundleEntry& entry, AssetBundlePrefetch* prefetched);
    std::vector<std::shared_ptr<Object>> LoadPath(const std::string& path, AssetBundlePrefetch* prefetched);
    std::string TakeBytes(const BundleEntry& entry, AssetBundlePrefetch* prefetched) const;
    struct ToRead {
        std::shared_ptr<BundleArchive> archive;
        BundleEntry entry;
    };
    std::vector<ToRead> WithReferences(const std::vector<const BundleEntry*>& entries);
    std::shared_ptr<AssetBundleRequest> LoadAsync(std::vector<const BundleEntry*> entries, const AssetType* type, bool all);

    std::shared_ptr<BundleArchive> m_Archive;                              // null once unloaded
    std::unordered_map<std::string, std::shared_ptr<Object>> m_Loaded;     // by entry file; null: failed
    std::vector<std::string> m_Building;                                   // entry files being built, outermost first
};

// An asynchronous open; `assetBundle` is set (or stays null, `failure` saying why) when it is done.
class AssetBundleCreateRequest : public AsyncOperation {
public:
    std::shared_ptr<AssetBundle> assetBundle;
    AssetBundle::OpenFailure failure = AssetBundle::OpenFailure::None;
};

// An asynchronous load; `asset` is the first asset found, `allAssets` every one (load-all).
class AssetBundleRequest : public AsyncOperation {
public:
    std::shared_ptr<Object> asset;
    std::vector<std::shared_ptr<Object>> allAssets;
};

// ---------------------------------------------------------------------------------------------

// A template's root (null-safe).
GameObject* TemplateRoot(const std::shared_ptr<Object>& asset);

template <class T>
auto AssetBundle::LoadAsset(const std::string& assetName) {
    if constexpr (std::is_same_v<T, GameObject>) {
        return TemplateRoot(LoadAsset(assetName, AssetType::Of<GameObject>()));
    } else if constexpr (std::is_base_of_v<Component, T>) {
        GameObject* root = TemplateRoot(LoadAsset(assetName, AssetType::Of<GameObject>()));
        return root ? root->template GetComponent<T>() : static_cast<T*>(nullptr);
    } else {
        return std::dynamic_pointer_cast<T>(LoadAsset(assetName, AssetType::Of<T>()));
    }
}

}  // namespace Engine
