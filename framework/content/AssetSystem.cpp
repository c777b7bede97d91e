/*
 * Keeps opened bundles in one map by name and serves blocking and asynchronous loads from it. The
 * blocking path, Get, recurses through the manifest's dependencies and opens each file on the
 * spot. The asynchronous path flattens the same dependencies into an ordered list, opens them in a
 * task and reports through a callback; bundles still being opened sit in a second map so that
 * tasks share one request. An asset request goes from Enqueue through StartLoad and GetAsync to
 * LoadAssets, which answers the caller and starts the next waiting request. Init comes first:
 * without a manifest, only bundles entered with Add are found.
 */
#include "framework/content/AssetSystem.h"
#include "framework/content/DownloadSystem.h"
#include "framework/core/Core.h"
#include "platform/core/Coroutine.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"

#include <algorithm>
#include <filesystem>

namespace Framework {

using Engine::AssetBundle;

namespace {
bool FileExists(const std::string& path) {
    // The error_code overload returns false instead of throwing, so an empty path, a directory or
    // an unreadable location all count as no file.
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}
}  // namespace

// --- Set-up ----------------------------------------------------------------------------------

void AssetSystem::Init(std::string assetURL, const std::string& manifest) {
    Clear();
    AssetSystem& self = instance();
    self.m_Manifest.reset();   // it belonged to the manifest bundle, which Clear closed
    self.m_AssetURL = std::move(assetURL);
    // GetPath reads m_AssetURL, so the URL has to be stored before this call.
    const std::string path = GetPath(manifest);
    if (!FileExists(path)) return;
    std::shared_ptr<AssetBundle> bundle = AssetBundle::LoadFromFile(path);
    if (!bundle) return;
    self.m_Manifest = bundle->LoadAsset<Engine::AssetBundleManifest>(AssetBundle::MANIFEST_NAME);
    // The manifest bundle stays in the map under its own name, so the next Clear unloads it along
    // with the others.
    Add(manifest, std::move(bundle));
}

std::string AssetSystem::GetPath(const std::string& bundleName) {
    std::string key;
    std::filesystem::path file;
    // Only the file path is used here; callers check with FileExists whether it is really there.
    // For "ui/menu.bundle" the lookup is for the asset URL, a slash, then "ui/menu.bundle".
    DownloadSystem::HasCached(Engine::Format(FORMAT_PATH, instance().m_AssetURL, bundleName), key, file, 0);
    return file.string();
}

// --- Bundles ---------------------------------------------------------------------------------

void AssetSystem::Add(const std::string& bundleName, std::shared_ptr<AssetBundle> assetBundle) {
    instance().m_AssetBundleMap[bundleName] = std::move(assetBundle);
}

void AssetSystem::Remove(const std::string& bundleName, bool unload) {
    auto& map = instance().m_AssetBundleMap;
    auto it = map.find(bundleName);
    if (it == map.end()) return;
    // Without unloading, the assets loaded from it stay; the file is released all the same, so the
    // bundle can be opened again (a forgotten open bundle would block that and serve no one).
    if (it->second) it->second->Unload(unload);
    map.erase(it);
}

// Same steps as Remove, but the caller has to choose whether the loaded assets go too. An unknown
// name is ignored.
void AssetSystem::Unload(const std::string& bundleName, bool unloadAll) {
    auto& map = instance().m_AssetBundleMap;
    auto it = map.find(bundleName);
    if (it == map.end()) return;
    if (it->second) it->second->Unload(unloadAll);
    map.erase(it);
}

void AssetSystem::Clear() {
    // The map is moved to a local first, so the member is already empty while the bundles unload
    // and no lookup can return one that is half gone.
    auto map = std::move(instance().m_AssetBundleMap);
    // A moved-from map has an unspecified content; clear makes it certainly empty.
    instance().m_AssetBundleMap.clear();
    for (auto& [name, bundle] : map)
        if (bundle) bundle->Unload(true);
}

std::shared_ptr<AssetBundle> AssetSystem::Get(const std::string& bundleName) {
    AssetSystem& self = instance();
    if (auto it = self.m_AssetBundleMap.find(bundleName); it != self.m_AssetBundleMap.end()) return it->second;
    if (!self.m_Manifest) return nullptr;
    // The results are ignored: a dependency that cannot be opened does not stop the bundle itself
    // from being tried. Those already in the map return at once.
    for (const std::string& dependency : self.m_Manifest->GetAllDependencies(bundleName)) Get(dependency);
    const std::string path = GetPath(bundleName);
    if (!FileExists(path)) {
        Engine::Debug::LogError(Engine::Format(LOG_GET, path));
        return nullptr;
    }
    std::shared_ptr<AssetBundle> bundle = AssetBundle::LoadFromFile(path);
    if (bundle) Add(bundleName, bundle);   // a damaged file was reported by the engine and stays out
    return bundle;
}

void AssetSystem::GetAllDependencies(const std::string& bundleName, std::vector<std::string>& dependenList) {
    const auto& manifest = instance().m_Manifest;
    if (!manifest) return;
    // Each dependency is listed before the bundle that needs it. If A needs B and C, and B needs
    // C, the list becomes C, B, A: C is entered while B is visited and skipped when its own turn
    // comes.
    for (const std::string& dependency : manifest->GetAllDependencies(bundleName))
        if (std::find(dependenList.begin(), dependenList.end(), dependency) == dependenList.end()) GetAllDependencies(dependency, dependenList);
    dependenList.push_back(bundleName);
}

// Opens the bundles of `names` in order, each once: an open one is skipped, one another task is
// opening is waited for.
Engine::Coroutine AssetSystem::OpenBundles(std::vector<std::string> names, std::function<void()> done) {
    auto& map = instance().m_AssetBundleMap;
    auto& requests = instance().m_RequestMap;
    // The list is a by-value parameter, so it lives in the coroutine frame and survives each
    // suspension.
    for (const std::string& name : names) {
        // Tested at each turn of the loop, because another task may have opened the bundle while
        // this one was suspended.
        if (map.count(name)) continue;
        if (auto pending = requests.find(name); pending != requests.end()) {
            // A named awaitable: with a lambda temporary in the co_await expression, GCC 12
            // destroyed its captures twice (seen under ASan).
            auto wait = Engine::WaitFor(pending->second);
            // The task that made the request also enters the bundle in the map, so nothing is
            // added here.
            co_await wait;
            continue;
        }
        const std::string path = GetPath(name);
        if (!FileExists(path)) {
            Engine::Debug::LogError(Engine::Format(LOG_GET, path));
            continue;
        }
        std::shared_ptr<Engine::AssetBundleCreateRequest> request = AssetBundle::LoadFromFileAsync(path);
        // Entered before suspending, so that a task running meanwhile finds the request and does
        // not open the same file again.
        requests[name] = request;
        co_await Engine::WaitFor(request);
        if (request->assetBundle) Add(name, request->assetBundle);
        // Erased after a failure as well, so a later call can try the file again.
        requests.erase(name);
    }
    // Runs even when some bundles failed; the callback finds out from the map. It is called
    // without a test, so it must not be empty.
    done();
}

void AssetSystem::GetAsync(const std::string& bundleName, BundleCallback onLoadComplete) {
    AssetSystem& self = instance();
    if (auto it = self.m_AssetBundleMap.find(bundleName); it != self.m_AssetBundleMap.end()) {
        if (onLoadComplete) onLoadComplete(it->second);
        return;
    }
    std::vector<std::string> names;
    // Without a manifest the list stays empty, the task opens nothing and the callback receives
    // null.
    GetAllDependencies(bundleName, names);
    // The result is looked up at the end, since another task may have been the one to open the
    // bundle. The name is captured by copy because the caller's string may be gone by then.
    auto done = [bundleName, onLoadComplete = std::move(onLoadComplete)] {
        const auto& map = instance().m_AssetBundleMap;
        auto it = map.find(bundleName);
        if (onLoadComplete) onLoadComplete(it == map.end() ? nullptr : it->second);
    };
    Core::StartTask(OpenBundles(std::move(names), std::move(done)));
}

// --- Assets ----------------------------------------------------------------------------------

std::string AssetSystem::AssetNameOf(const std::string& bundleName) {
    // The slash is cut first, so a dot in a folder name does no harm: "ui.v1/menu" gives "menu",
    // and "ui/menu.v2.bundle" gives "menu.v2".
    const size_t slash = bundleName.rfind('/');
    std::string last = slash == std::string::npos ? bundleName : bundleName.substr(slash + 1);
    const size_t dot = last.rfind('.');
    return dot == std::string::npos ? last : last.substr(0, dot);
}

std::shared_ptr<Engine::Object> AssetSystem::Load(const std::string& bundleName, std::optional<std::string> name, const Engine::AssetType* type) {
    std::shared_ptr<AssetBundle> bundle = Get(bundleName);
    if (!bundle) return nullptr;
    // Only a missing name is derived. An empty one is passed on as it is, unlike in LoadAsync,
    // where it selects all assets.
    return bundle->LoadAsset(name ? *name : AssetNameOf(bundleName), type);
}

std::optional<std::vector<std::shared_ptr<Engine::Object>>> AssetSystem::LoadAll(const std::string& bundleName, const Engine::AssetType* type) {
    std::shared_ptr<AssetBundle> bundle = Get(bundleName);
    // No value means the bundle did not open, which keeps that case apart from an empty list.
    if (!bundle) return std::nullopt;
    return bundle->LoadAllAssets(type);
}

std::shared_ptr<AssetSystem::LoadInfo> AssetSystem::LoadAsync(LoadCallback loadComplete, const std::string& bundleName,
                                                              std::optional<std::string> name, const Engine::AssetType* type, std::any arg) {
    if (!loadComplete) {
        Engine::Debug::LogError(LOG_NULL);
        return nullptr;
    }
    auto info = std::make_shared<LoadInfo>();
    info->loadCallback = std::move(loadComplete);
    info->bundleName = bundleName;
    // A missing name is replaced here because LoadAssets takes a missing name to mean every asset.
    info->name = name ? std::move(name) : std::optional<std::string>(AssetNameOf(bundleName));
    info->type = type;
    info->arg = std::move(arg);
    Enqueue(info);
    return info;
}

std::shared_ptr<AssetSystem::LoadInfo> AssetSystem::LoadAllAsync(LoadCallback loadCallback, const std::string& bundleName,
                                                                 const Engine::AssetType* type, std::any arg) {
    if (!loadCallback) {
        Engine::Debug::LogError(LOG_NULL);
        return nullptr;
    }
    // The name is left unset, which makes LoadAssets request the whole bundle.
    auto info = std::make_shared<LoadInfo>();
    info->loadCallback = std::move(loadCallback);
    info->bundleName = bundleName;
    info->type = type;
    info->arg = std::move(arg);
    Enqueue(info);
    return info;
}

// Nothing fills the queue while it is empty, so every request starts at once; the queue is kept
// for loads an application wants to run one after another.
void AssetSystem::Enqueue(const std::shared_ptr<LoadInfo>& info) {
    AssetSystem& self = instance();
    if (self.m_LoadQueue.empty()) StartLoad(info);
    else self.m_LoadQueue.push_back(info);
}

Engine::Coroutine AssetSystem::LoadAssets(std::shared_ptr<LoadInfo> info, std::shared_ptr<AssetBundle> bundle) {
    const bool all = !info->name || info->name->empty();
    info->request = all ? bundle->LoadAllAssetsAsync(info->type) : bundle->LoadAssetAsync(*info->name, info->type);
    co_await Engine::WaitFor(info->request);
    // Stays empty when the single asset was not found, so the callback can test has_value and
    // never gets a null pointer wrapped in the any.
    std::any result;
    if (all) result = info->request->allAssets;
    else if (info->request->asset) result = info->request->asset;
    info->loadCallback(result, info->arg);
    StartNext();
}

void AssetSystem::StartNext() {
    auto& queue = instance().m_LoadQueue;
    if (queue.empty()) return;
    auto waiting = std::move(queue.front());
    // Popped before starting, because StartLoad can come back into StartNext before it returns and
    // would otherwise meet the same request again.
    queue.pop_front();
    StartLoad(std::move(waiting));
}

void AssetSystem::StartLoad(std::shared_ptr<LoadInfo> loadInfo) {
    // Copied out because the capture below moves loadInfo, and the order in which the two
    // arguments are evaluated is not fixed.
    const std::string bundleName = loadInfo->bundleName;
    GetAsync(bundleName, [loadInfo = std::move(loadInfo)](const std::shared_ptr<AssetBundle>& bundle) {
        if (!bundle) {   // no such bundle: the caller still gets its answer
            loadInfo->loadCallback(std::any(), loadInfo->arg);
            StartNext();
            return;
        }
        // From here LoadAssets has the duty to call the callback and then StartNext, as the branch
        // above does for a missing bundle.
        Core::StartTask(LoadAssets(loadInfo, bundle));
    });
}

}  // namespace Framework
