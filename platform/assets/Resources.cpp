/*
 * Loads assets by path from the resource folder, caches them and reports failures. Public calls go
 * through LoadLogged, which turns exceptions into one log line, while loaders that need another
 * asset use LoadNamedOrFail and LoadAllOrThrow, which let errors travel up to the file being read.
 * Both routes end in LoadFound, which checks the cache, then the built-in assets, then tries each
 * loader's extensions in turn. All of them share one ResourceStore, whose list of paths being read
 * reveals files that need themselves. Asynchronous requests wait in the same store until the
 * input-stage hook loads them.
 */
#include "platform/assets/Resources.h"
#include "platform/assets/AssetBundle.h"
#include "platform/assets/AssetError.h"
#include "platform/assets/BundleArchive.h"
#include "platform/assets/DataAsset.h"
#include "platform/assets/ObjectDocument.h"
#include "platform/assets/RenderAssets.h"
#include "platform/assets/JsonReader.h"
#include "platform/assets/ResourceLoading.h"
#include "platform/assets/TextAsset.h"
#include "platform/core/Application.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/Module.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"

#include <algorithm>
#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>
#include <unordered_map>

namespace Engine {

// --- Templates -------------------------------------------------------------------------------

TemplateAsset::TemplateAsset(GameObject* root) : Object(root ? root->name() : std::string()), m_Root(root) {}

// The template owns its stored objects, so dropping the last shared pointer destroys them at once.
// Nothing is done when the reference no longer yields an object.
TemplateAsset::~TemplateAsset() {
    if (GameObject* root = m_Root.Get()) Object::DestroyImmediate(root);
}

namespace {
AssetLoader TemplateLoader() {
    return {"template", {".json"}, [](const AssetFile& f) -> std::shared_ptr<Object> {
                const JsonReader document = JsonReader::Parse(f.bytes, f.file);
                const auto parsed = ObjectDocument::Read(document, ObjectDocument::Form::Template);
                // Building straight into the template store keeps the objects out of the active
                // scene, which Build would use if given null.
                const std::vector<GameObject*> roots = parsed->Build(SceneManager::templateStore());
                GameObject* root = roots.at(0);
                if (!document.Has("name")) root->SetName(f.name());   // named after its file
                return std::make_shared<TemplateAsset>(root);
            }};
}

// --- State -----------------------------------------------------------------------------------

struct Found {
    const AssetLoader* loader;
    std::shared_ptr<Object> asset;
};

// Entries in the cache point at their loader, which is why loaders sit in a deque: adding one at
// the end does not move the others.
struct ResourceStore {
    std::deque<AssetLoader> loaders;                           // lookup order; stable addresses
    std::unordered_map<std::string, std::vector<Found>> cache; // by resource path
    std::unordered_map<const Object*, std::string> paths;      // reverse of the cache
    std::vector<std::string> loading;                          // paths being read now, outermost first
    std::vector<std::pair<std::string, std::shared_ptr<ResourceRequest>>> pending;   // LoadAsync

    // This order decides what comes first when a path has several kinds: with a.json and a.png
    // present, LoadAny("a") gives the template.
    ResourceStore() {
        loaders.push_back(TemplateLoader());
        loaders.push_back(DataAsset::Loader());
        loaders.push_back(TextAsset::Loader());
        loaders.push_back(RenderAssets::MaterialLoader());
        loaders.push_back(RenderAssets::TextureLoader());
        loaders.push_back(RenderAssets::MeshLoader());
    }
};

void ProcessPending();

ResourceStore& Store() {
    static ResourceStore& s = *new ResourceStore();   // never destroyed: stored templates must not outlive the scenes at exit
    return s;
}

// A path names a file under the resource folder: segments without ".", ".." or backslashes.
bool ValidPath(std::string_view path) { return IsPlainRelativePath(std::string(path)); }

std::string ReadWhole(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    // A failed stream open need not set errno, so EIO stands in when it is zero.
    if (!in) throw std::system_error(errno ? errno : EIO, std::generic_category(), "cannot open " + file.string());
    std::ostringstream out;
    // For an empty file this sets the fail bit on the output stream, not the bad bit on the input,
    // so the result is an empty string and no error.
    out << in.rdbuf();
    if (in.bad()) throw std::system_error(EIO, std::generic_category(), "cannot read " + file.string());
    return std::move(out).str();
}

// Every kind at the path, each file loaded once. Throws for a malformed file.
const std::vector<Found>& LoadFound(std::string_view pathView) {
    ResourceStore& s = Store();
    const std::string path(pathView);
    if (auto it = s.cache.find(path); it != s.cache.end()) return it->second;
    // Returned by reference for a path without files. That outcome is not cached, so a file added
    // later is found by the next call.
    static const std::vector<Found> none;
    if (!ValidPath(path)) throw AssetError("", "", "\"" + path + "\" is not a path inside the resource folder");

    // Must come after the cache lookup and before any reading. If a needs b and b needs a, the
    // list holds a and b when a is asked for again, and the message reads "a" needs itself: "a" ->
    // "b" -> "a".
    if (std::find(s.loading.begin(), s.loading.end(), path) != s.loading.end()) {
        std::string chain;
        for (const auto& p : s.loading) chain += "\"" + p + "\" -> ";
        throw AssetError("", "", "\"" + path + "\" needs itself: " + chain + "\"" + path + "\"");
    }

    std::vector<Found> found;
    // Built-in names win over the folder: a file at one of these paths is not looked at.
    if (std::shared_ptr<Object> builtin = RenderAssets::Builtin(path)) {
        // Static because the cached entry keeps a pointer to it.
        static const AssetLoader builtinKind{"built-in", {}, {}};
        found.push_back({&builtinKind, std::move(builtin)});
        s.paths[found.back().asset.get()] = path;
        // The returned reference points into the map, whose elements stay in place when later
        // loads make it grow.
        return s.cache[path] = std::move(found);
    }

    const std::filesystem::path folder = Resources::folder();
    // Pushed before any loader runs, since a loader may call back into this function for the
    // assets its file names.
    s.loading.push_back(path);
    try {
        for (const AssetLoader& loader : s.loaders) {
            for (const std::string& ext : loader.extensions) {
                const std::filesystem::path file = folder / (path + ext);
                // With an error code the test answers false instead of throwing, so an unreachable
                // file counts as absent.
                std::error_code ec;
                if (!std::filesystem::is_regular_file(file, ec)) continue;
                AssetFile input{path, "resources/" + path + ext, ReadWhole(file)};
                try {
                    std::shared_ptr<Object> asset = loader.load(input);
                    if (asset) found.push_back({&loader, std::move(asset)});
                } catch (const AssetError&) {
                    // Already names its file and place, so it passes unchanged; the general
                    // handler below would wrap it a second time.
                    throw;
                } catch (const std::exception& e) {
                    throw AssetError(input.file, "", e.what());
                }
                // Leaves only the extension loop. The remaining loaders still run, so one path can
                // yield a template and a texture together.
                break;   // one file per kind
            }
        }
    } catch (...) {
        // Without this a failed path would stay in the list, and the next attempt would be
        // reported as needing itself.
        s.loading.pop_back();
        throw;
    }
    s.loading.pop_back();
    if (found.empty()) return none;
    // Recorded only once every kind has loaded, so a failure in one leaves nothing cached and the
    // next call reads the files again. The raw pointers used as keys stay valid because the cache
    // shares ownership of the assets.
    for (const Found& f : found) s.paths[f.asset.get()] = path;
    return s.cache[path] = std::move(found);
}

// Copies the shared pointers, so callers keep their assets even if the cache is emptied meanwhile.
std::vector<std::shared_ptr<Object>> AssetsOf(const std::vector<Found>& found) {
    std::vector<std::shared_ptr<Object>> out;
    out.reserve(found.size());
    for (const Found& f : found) out.push_back(f.asset);
    return out;
}

// The border between throwing and logging: a missing asset gives an empty list silently, a failure
// gives an empty list and one error line.
std::vector<std::shared_ptr<Object>> LoadLogged(std::string_view path) {
    try {
        return AssetsOf(LoadFound(path));
    } catch (const std::exception& e) {
        Debug::LogError(std::string("Resources: ") + e.what());
        return {};
    }
}

void ProcessPending() {
    ResourceStore& s = Store();
    if (s.pending.empty()) return;
    // The batch is taken out first because a load or a finished request may call LoadAsync again.
    // Such a request lands in the emptied list and waits for the next run, leaving this loop
    // undisturbed.
    auto batch = std::move(s.pending);
    s.pending.clear();
    for (auto& [path, request] : batch) {
        auto all = LoadLogged(path);
        // Set before Finish, so whoever is told of completion finds the asset in place. A failed
        // load finishes too, with a null asset.
        request->asset = all.empty() ? nullptr : all.front();
        request->Finish();
    }
}
}  // namespace

namespace {
std::vector<detail::AssetScope*>& Scopes() {
    static std::vector<detail::AssetScope*> scopes;   // innermost last
    return scopes;
}
}  // namespace

// Guards must end in the reverse order of their creation, since the destructor removes whatever
// scope is last.
detail::ScopeGuard::ScopeGuard(AssetScope* scope) { Scopes().push_back(scope); }
detail::ScopeGuard::~ScopeGuard() { Scopes().pop_back(); }

// Only the innermost scope is asked, and the folder is the fallback when it holds nothing at the
// path. A scope that wants outer ones searched has to do that in its own Find.
std::vector<std::shared_ptr<Object>> detail::LoadAllOrThrow(std::string_view path) {
    if (!Scopes().empty()) {
        auto found = Scopes().back()->Find(std::string(path));
        if (!found.empty()) return found;
    }
    return AssetsOf(LoadFound(path));
}

detail::NamedAssets detail::LoadNamedOrFail(const JsonReader& pathReader, std::string_view kind) {
    NamedAssets named{pathReader.String(), {}};
    try {
        named.found = LoadAllOrThrow(named.path);
    } catch (const AssetError& e) {
        // Restates the inner error at the place that named the asset, so in a chain of files each
        // level adds its own place to the message.
        pathReader.Fail("the " + std::string(kind) + " \"" + named.path + "\" cannot be loaded: " + e.what());
    }
    return named;
}

// --- Resources -------------------------------------------------------------------------------

std::vector<std::shared_ptr<Object>> Resources::LoadAll(std::string_view path) { return LoadLogged(path); }

std::shared_ptr<Object> Resources::LoadAny(std::string_view path) {
    auto all = LoadLogged(path);
    return all.empty() ? nullptr : all.front();
}

// The raw pointer outlives the local list because the cache still owns the template; it lasts
// until UnloadAll lets that go, unless someone else shares the asset.
GameObject* Resources::LoadTemplateRoot(std::string_view path) {
    for (const auto& asset : LoadLogged(path))
        if (auto* t = dynamic_cast<TemplateAsset*>(asset.get())) return t->root();
    return nullptr;
}

// Nothing is read or checked here, so even an invalid path shows up only when ProcessPending
// reaches the request.
std::shared_ptr<ResourceRequest> Resources::LoadAsync(std::string_view path) {
    auto request = std::make_shared<ResourceRequest>();
    Store().pending.emplace_back(std::string(path), request);
    return request;
}

void Resources::UnloadAll() {
    ResourceStore& s = Store();
    // The cache is moved to a local that dies at the end of the function, after both maps are
    // empty. Code that runs while templates destroy their objects therefore sees a cleared store
    // and not one half torn down.
    auto cache = std::move(s.cache);   // templates destroy their objects as the last owners let go
    s.cache.clear();
    s.paths.clear();
}

// Assets are found directly by pointer. Only a template's root needs the slower walk through the
// cache, because the map knows the TemplateAsset and not its root object.
std::string Resources::PathOf(const Object* asset) {
    if (!asset) return {};
    ResourceStore& s = Store();
    if (auto it = s.paths.find(asset); it != s.paths.end()) return it->second;
    // A template's root stands for its template.
    for (const auto& [path, found] : s.cache)
        for (const Found& f : found)
            if (auto* t = dynamic_cast<const TemplateAsset*>(f.asset.get()); t && t->root() == asset) return path;
    return {};
}

std::string Resources::folder() { return Application::dataPath() + "/resources"; }

void Resources::AddLoader(AssetLoader loader) {
    ResourceStore& s = Store();
    for (AssetLoader& existing : s.loaders) {
        if (existing.kind == loader.kind) {
            // Assigned in place, so the kind keeps its position in the lookup order and cached
            // entries keep a valid pointer. Assets already cached stay until UnloadAll.
            existing = std::move(loader);
            return;
        }
    }
    s.loaders.push_back(std::move(loader));
}

// The extension is matched exactly, dot included. If two loaders claim it, the earlier one in
// lookup order is returned.
const AssetLoader* Resources::LoaderFor(std::string_view extension) {
    for (const AssetLoader& loader : Store().loaders)
        for (const std::string& ext : loader.extensions)
            if (ext == extension) return &loader;
    return nullptr;
}

const Module& AssetsModule() {
    static const Module m{"assets", {"core", "render"},
                          "the resource folder's cache, asset bundles and their load thread; input stage: finished loads complete",
                          [](ModuleSetup& setup) {
                              setup.OnReset(Delegate<void()>([] { Resources::UnloadAll(); Store().pending.clear(); }));
                              setup.AddHook(FrameStage::Input, Delegate<void()>(&ProcessPending), HookOrder::AssetLoads);
                              AssetBundle::Install(setup);
                          },
                          [] { AssetBundle::Shutdown(); }};
    return m;
}

}  // namespace Engine
