/*
 * Turns opened archives into bundles and builds their entries into engine objects. Every load ends
 * in LoadEntry, which remembers each result by entry file; while a loader runs, BundleScope
 * answers the paths it asks for by calling back into LoadPath, so one load can recurse through
 * several bundles. An asynchronous load first collects the needed files with WithReferences, reads
 * them on the loading thread into an AssetBundlePrefetch, then goes through the same LoadEntry in
 * steps on the main thread. The list of open bundles is shared without a lock, so the work posted
 * to the loading thread must keep away from it.
 */
#include "platform/assets/AssetBundle.h"
#include "platform/assets/AssetBundleManifest.h"
#include "platform/assets/AssetError.h"
#include "platform/assets/LoadThread.h"
#include "platform/assets/Resources.h"
#include "platform/core/Module.h"
#include "platform/core/Log.h"

#include <algorithm>
#include <map>

namespace Engine {

namespace {
struct BundleState {
    // Plain pointers that own nothing: the constructor adds a bundle, and Unload or the destructor
    // takes it out.
    std::vector<AssetBundle*> open;                        // in opening order
    std::vector<std::shared_ptr<Object>> kept;             // assets of bundles unloaded without them
};

BundleState& OpenBundles() {
    // Allocated once and never destroyed, so a bundle that dies during static destruction can
    // still take itself off the list.
    static BundleState& s = *new BundleState();
    return s;
}

void LogFailure(const std::exception& e) { Debug::LogError(std::string("AssetBundle: ") + e.what()); }

// The extension with its dot, or an empty string. A dot counts only after the last slash:
// "ui/menu.json" gives ".json", while "v1.2/menu" gives nothing because its dot belongs to the
// folder.
std::string Extension(const std::string& file) {
    const size_t slash = file.rfind('/');
    const size_t dot = file.rfind('.');
    return dot == std::string::npos || (slash != std::string::npos && dot < slash) ? std::string() : file.substr(dot);
}

// Every indexed file must be of the kind the engine's loader for its extension reads.
void CheckKinds(const BundleArchive& archive) {
    for (const BundleEntry& e : archive.entries()) {
        // The manifest is left out because LoadEntry builds it with a loader of its own, not one
        // looked up by extension.
        if (e.kind == AssetBundle::MANIFEST_NAME) continue;
        const std::string where = "\"" + e.file + "\"";
        const AssetLoader* loader = Resources::LoaderFor(Extension(e.file));
        if (!loader) throw AssetError(archive.fileName(), where, "no asset kind reads it");
        if (loader->kind != e.kind) throw AssetError(archive.fileName(), where, "holds a " + loader->kind + ", not a " + e.kind);
    }
}

// Main thread: the opened archive becomes a bundle, or one error line and nothing.
std::shared_ptr<AssetBundle> Adopt(std::shared_ptr<BundleArchive> archive, AssetBundle::OpenFailure& failure) {
    // The kinds are checked before the bundle object exists, so a rejected archive never appears
    // in the open list.
    try {
        CheckKinds(*archive);
    } catch (const std::exception& e) {
        LogFailure(e);
        failure = AssetBundle::OpenFailure::BadFile;
        return nullptr;
    }
    // Names are unique among open bundles only; Unload removes a bundle from this list, which
    // frees its name for another open.
    for (AssetBundle* b : OpenBundles().open) {
        if (b->bundleName() == archive->bundleName()) {
            Debug::LogError("AssetBundle: " + archive->fileName() + ": the bundle \"" + archive->bundleName() + "\" is already open");
            failure = AssetBundle::OpenFailure::AlreadyOpen;
            return nullptr;
        }
    }
    failure = AssetBundle::OpenFailure::None;
    return std::make_shared<AssetBundle>(std::move(archive));
}
}  // namespace

// Null for a null asset as well as for one that is not a template, since dynamic_cast passes null
// through.
GameObject* TemplateRoot(const std::shared_ptr<Object>& asset) {
    auto* t = dynamic_cast<TemplateAsset*>(asset.get());
    return t ? t->root() : nullptr;
}

// What one asynchronous load read on the loading thread, by archive and entry file.
struct AssetBundlePrefetch {
    using Key = std::pair<const BundleArchive*, std::string>;
    // An entry file lands in one of the two maps: its bytes if the read worked, otherwise the
    // error text, which TakeBytes throws again on the main thread. The archive is part of the key
    // because two bundles may hold files of the same name.
    std::map<Key, std::string> bytes;
    std::map<Key, std::string> errors;
};

// While a bundle builds a file: the paths it names, in this bundle first, then in the other open ones.
class BundleScope final : public detail::AssetScope {
public:
    BundleScope(AssetBundle* bundle, AssetBundlePrefetch* prefetched) : m_Bundle(bundle), m_Prefetched(prefetched) {}
    std::vector<std::shared_ptr<Object>> Find(const std::string& path) override {
        // The prefetch is handed on to whichever bundle answers, since WithReferences also
        // collects files of other bundles. LoadPath may throw for a damaged file; that ends the
        // search instead of falling through to the next bundle.
        auto found = m_Bundle->LoadPath(path, m_Prefetched);
        if (!found.empty()) return found;
        for (AssetBundle* other : AssetBundle::GetAllLoadedAssetBundles()) {
            if (other == m_Bundle) continue;
            found = other->LoadPath(path, m_Prefetched);
            if (!found.empty()) return found;
        }
        return found;
    }

private:
    AssetBundle* m_Bundle;
    AssetBundlePrefetch* m_Prefetched;
};

// --- Module ----------------------------------------------------------------------------------

namespace {
void UnloadEverything() {
    auto open = OpenBundles().open;   // unloading edits the list
    for (AssetBundle* b : open) b->Unload(true);
    // Assets kept by earlier Unload(false) calls are released here, after the bundles still open
    // have been unloaded.
    OpenBundles().kept.clear();
}
}  // namespace

void AssetBundle::Install(ModuleSetup& setup) {
    LoadThread::Install(setup);
    setup.OnReset(Delegate<void()>(&UnloadEverything));
}

void AssetBundle::Shutdown() { LoadThread::Shutdown(); }

// --- Opening ---------------------------------------------------------------------------------

AssetBundle::AssetBundle(std::shared_ptr<BundleArchive> archive) : Object(archive->bundleName()), m_Archive(std::move(archive)) {
    // The base class is initialized before the members, so the name is read from the archive
    // before the pointer is moved into m_Archive.
    OpenBundles().open.push_back(this);
}

AssetBundle::~AssetBundle() {
    auto& open = OpenBundles().open;
    // Does nothing if Unload has already removed the bundle.
    open.erase(std::remove(open.begin(), open.end(), this), open.end());
}

std::shared_ptr<AssetBundle> AssetBundle::LoadFromFile(const std::string& path, OpenFailure* failure) {
    // Starts as BadFile so that an exception from OpenFile is reported as such; Adopt overwrites
    // it whenever it returns.
    OpenFailure why = OpenFailure::BadFile;
    std::shared_ptr<AssetBundle> bundle;
    try {
        bundle = Adopt(BundleArchive::OpenFile(path), why);
    } catch (const std::exception& e) {
        LogFailure(e);
    }
    if (failure) *failure = why;
    return bundle;
}

std::shared_ptr<AssetBundleCreateRequest> AssetBundle::LoadFromFileAsync(const std::string& path) {
    auto request = std::make_shared<AssetBundleCreateRequest>();
    struct Opened {
        std::shared_ptr<BundleArchive> archive;
        std::string error;
    };
    // Carries the result between threads: the work fills in either the archive or the error, and
    // the main-thread step reads it afterwards. Errors travel as text, so logging stays on the
    // main thread.
    auto opened = std::make_shared<Opened>();
    LoadThread::Post(
        [path, opened] {
            try {
                opened->archive = BundleArchive::OpenFile(path);
            } catch (const std::exception& e) {
                opened->error = e.what();
            }
        },
        [request, opened](LoadThread::Clock::time_point) {
            if (opened->archive) {
                request->assetBundle = Adopt(std::move(opened->archive), request->failure);
            } else {
                Debug::LogError("AssetBundle: " + opened->error);
                request->failure = OpenFailure::BadFile;
            }
            // Finish comes last, so whoever waits for the request finds assetBundle and failure
            // already set.
            request->Finish();
            return true;
        },
        request);
    return request;
}

std::vector<AssetBundle*> AssetBundle::GetAllLoadedAssetBundles() { return OpenBundles().open; }

// --- Contents --------------------------------------------------------------------------------

std::vector<const BundleEntry*> AssetBundle::Matching(const std::string& assetName) const {
    // Both the short name and the full path count: an entry named "menu" at "ui/menu" is found by
    // either. Several entries can match, in index order. The pointers lead into the archive, so
    // they must not outlive it.
    std::vector<const BundleEntry*> out;
    if (!m_Archive) return out;
    for (const BundleEntry& e : m_Archive->entries())
        if (e.name == assetName || e.path == assetName) out.push_back(&e);
    return out;
}

bool AssetBundle::Contains(const std::string& assetName) const { return !Matching(assetName).empty(); }

std::vector<std::string> AssetBundle::GetAllAssetNames() const {
    std::vector<std::string> names;
    // Lists resource paths rather than short names, and nothing once the bundle is unloaded.
    if (m_Archive)
        for (const BundleEntry& e : m_Archive->entries()) names.push_back(e.path);
    return names;
}

// --- Building --------------------------------------------------------------------------------

// The entry's bytes: as the loading thread read them, or read now.
std::string AssetBundle::TakeBytes(const BundleEntry& entry, AssetBundlePrefetch* prefetched) const {
    // A failed prefetch is thrown here and not retried. Prefetched bytes are moved out and their
    // entry erased, so they can be taken once; anything not prefetched is read from the archive on
    // the calling thread.
    if (prefetched) {
        const AssetBundlePrefetch::Key key{m_Archive.get(), entry.file};
        if (auto error = prefetched->errors.find(key); error != prefetched->errors.end()) throw AssetError("", "", error->second);
        if (auto it = prefetched->bytes.find(key); it != prefetched->bytes.end()) {
            std::string bytes = std::move(it->second);
            prefetched->bytes.erase(it);
            return bytes;
        }
    }
    return m_Archive->Read(entry);
}

// Builds one entry, or returns what an earlier call made of it. The first failure throws; later
// calls for the same file return null without a message. Callers therefore handle both an
// exception and a null.
std::shared_ptr<Object> AssetBundle::LoadEntry(const BundleEntry& entry, AssetBundlePrefetch* prefetched) {
    if (auto it = m_Loaded.find(entry.file); it != m_Loaded.end()) return it->second;   // null: failed before
    // m_Building holds the files whose loaders are still running, so meeting one again means a
    // cycle. If "a" needs "b" and "b" needs "a", the message shows "a" -> "b" -> "a". Without this
    // check the recursion would not end.
    if (std::find(m_Building.begin(), m_Building.end(), entry.file) != m_Building.end()) {
        std::string chain;
        for (const auto& f : m_Building) chain += "\"" + f + "\" -> ";
        throw AssetError(m_Archive->fileName(), "", "\"" + entry.file + "\" needs itself: " + chain + "\"" + entry.file + "\"");
    }
    std::shared_ptr<Object> asset;
    // Nested builds push and pop in balance, so on both ways out the last element is this entry
    // again.
    m_Building.push_back(entry.file);
    try {
        std::string bytes = TakeBytes(entry, prefetched);
        static const AssetLoader manifestLoader = AssetBundleManifest::Loader();
        const AssetLoader* loader = entry.kind == MANIFEST_NAME ? &manifestLoader : Resources::LoaderFor(Extension(entry.file));
        if (!loader) throw AssetError(m_Archive->fileName(), "\"" + entry.file + "\"", "no asset kind reads it");
        const AssetFile file{entry.path, m_Archive->fileName() + ":" + entry.file, std::move(bytes)};
        BundleScope scope(this, prefetched);
        // Declared after the scope and therefore destroyed before it, so the guard never outlives
        // the object it points to.
        detail::ScopeGuard guard(&scope);
        try {
            asset = loader->load(file);
        } catch (const AssetError&) {
            // An AssetError passes unchanged; other exceptions are wrapped in one that names the
            // bundle and the entry file.
            throw;
        } catch (const std::exception& e) {
            throw AssetError(file.file, "", e.what());
        }
        // A name the loader has set is kept; only a nameless asset takes the entry's name.
        if (asset && asset->name().empty()) asset->SetName(entry.name);
    } catch (...) {
        m_Building.pop_back();
        m_Loaded[entry.file] = nullptr;   // a damaged asset is reported once
        throw;
    }
    m_Building.pop_back();
    m_Loaded[entry.file] = asset;
    return asset;
}

// Gathers every entry with exactly this path, as several files may share one. Failures are not
// caught here, so they reach the loader that asked for the path.
std::vector<std::shared_ptr<Object>> AssetBundle::LoadPath(const std::string& path, AssetBundlePrefetch* prefetched) {
    std::vector<std::shared_ptr<Object>> found;
    if (!m_Archive) return found;
    for (const BundleEntry& e : m_Archive->entries())
        if (e.path == path)
            if (auto asset = LoadEntry(e, prefetched)) found.push_back(std::move(asset));
    return found;
}

std::shared_ptr<Object> AssetBundle::LoadAsset(const std::string& assetName, const AssetType* type) {
    // Tries the matches in index order until one has the wanted type. A match of another type is
    // still built and stays in m_Loaded, and a failing one is logged before the next is tried.
    for (const BundleEntry* e : Matching(assetName)) {
        try {
            std::shared_ptr<Object> asset = LoadEntry(*e, nullptr);
            if (asset && (!type || type->Matches(asset.get()))) return asset;
        } catch (const std::exception& error) {
            LogFailure(error);
        }
    }
    return nullptr;
}

std::vector<std::shared_ptr<Object>> AssetBundle::LoadAllAssets(const AssetType* type) {
    std::vector<std::shared_ptr<Object>> all;
    if (!m_Archive) return all;
    for (const BundleEntry& e : m_Archive->entries()) {
        // Caught per entry, so one damaged file does not cost the caller the rest.
        try {
            std::shared_ptr<Object> asset = LoadEntry(e, nullptr);
            if (asset && (!type || type->Matches(asset.get()))) all.push_back(std::move(asset));
        } catch (const std::exception& error) {
            LogFailure(error);
        }
    }
    return all;
}

// --- Asynchronous loading --------------------------------------------------------------------

// The requested files and, transitively, the files they name (in this bundle first, else in the
// other open bundles), each not loaded yet: what the loading thread reads so that building them
// needs no read on the main thread.
std::vector<AssetBundle::ToRead> AssetBundle::WithReferences(const std::vector<const BundleEntry*>& entries) {
    std::vector<std::pair<AssetBundle*, const BundleEntry*>> all;
    for (const BundleEntry* e : entries) all.emplace_back(this, e);
    auto add = [&](AssetBundle* owner, const BundleEntry& e) {
        // Entries are compared by address, which works because they stay in place in their
        // archives. Skipping known ones also ends the walk when files refer to each other in a
        // circle.
        if (std::find(all.begin(), all.end(), std::make_pair(owner, &e)) == all.end()) all.emplace_back(owner, &e);
    };
    // The list doubles as the work queue: add appends while the loop runs, so it goes by index, as
    // iterators could be invalidated by growth.
    for (size_t i = 0; i < all.size(); ++i) {
        for (const std::string& ref : all[i].second->references) {
            // As BundleScope resolves it: the naming file's own bundle, then the open ones in order.
            AssetBundle* owner = all[i].first->m_Archive && all[i].first->m_Archive->FindPath(ref) ? all[i].first : nullptr;
            for (AssetBundle* b : GetAllLoadedAssetBundles())
                if (!owner && b->m_Archive && b->m_Archive->FindPath(ref)) owner = b;
            if (!owner) continue;   // the resource folder's, or nobody's
            for (const BundleEntry& e : owner->m_Archive->entries())
                if (e.path == ref) add(owner, e);
        }
    }
    std::vector<ToRead> out;
    // Loaded files are dropped only now, after their references have been followed, because a file
    // they name may still be unread. Files that failed earlier count as loaded too.
    for (const auto& [owner, e] : all)
        if (!owner->m_Loaded.count(e->file)) out.push_back({owner->m_Archive, *e});
    return out;
}

std::shared_ptr<AssetBundleRequest> AssetBundle::LoadAssetAsync(const std::string& assetName, const AssetType* type) {
    return LoadAsync(Matching(assetName), type, false);
}

std::shared_ptr<AssetBundleRequest> AssetBundle::LoadAllAssetsAsync(const AssetType* type) {
    std::vector<const BundleEntry*> entries;
    if (m_Archive)
        for (const BundleEntry& e : m_Archive->entries()) entries.push_back(&e);
    return LoadAsync(std::move(entries), type, true);
}

std::shared_ptr<AssetBundleRequest> AssetBundle::LoadAsync(std::vector<const BundleEntry*> entries, const AssetType* type, bool all) {
    auto request = std::make_shared<AssetBundleRequest>();
    std::vector<ToRead> toRead;   // copies: the thread never touches a bundle
    uint64_t total = 0;
    if (m_Archive) toRead = WithReferences(entries);
    for (const ToRead& r : toRead) total += r.entry.size;
    auto prefetched = std::make_shared<AssetBundlePrefetch>();
    auto progress = std::make_shared<LoadThread::Progress>();
    std::shared_ptr<BundleArchive> archive = m_Archive;   // kept alive for the thread and the entries
    // Weak, so a pending load does not keep the bundle alive; the step checks whether it still
    // exists.
    std::weak_ptr<AssetBundle> self = std::static_pointer_cast<AssetBundle>(weak_from_this().lock());
    auto work = [toRead = std::move(toRead), total, prefetched, progress] {
        uint64_t done = 0;
        for (const ToRead& r : toRead) {
            const AssetBundlePrefetch::Key key{r.archive.get(), r.entry.file};
            try {
                prefetched->bytes[key] = r.archive->Read(r.entry);
            } catch (const std::exception& error) {
                // Stored rather than thrown, so the remaining files are still read and the error
                // surfaces when this entry is built.
                prefetched->errors[key] = error.what();
            }
            done += r.entry.size;
            // Progress goes by size: with files of 300 and 100 bytes it stands at 0.75 after the
            // first. A total of zero would divide by zero, so it reports 1.
            progress->value.store(total ? float(double(done) / double(total)) : 1.f, std::memory_order_relaxed);
        }
    };
    // Shared because the step is called again after each pause and must go on where it stopped; a
    // plain copy captured by the lambda would be const.
    auto next = std::make_shared<size_t>(0);
    auto step = [self, archive, entries = std::move(entries), type, all, request, prefetched, next](LoadThread::Clock::time_point deadline) {
        std::shared_ptr<AssetBundle> bundle = self.lock();
        // Unload resets m_Archive, so a bundle that still exists but was closed fails this
        // comparison as well. The request then finishes with whatever it had gathered before.
        if (!bundle || bundle->m_Archive != archive) {   // unloaded meanwhile: nothing to hand out
            request->Finish();
            return true;
        }
        while (*next < entries.size()) {
            try {
                std::shared_ptr<Object> asset = bundle->LoadEntry(*entries[*next], prefetched.get());
                if (asset && (!type || type->Matches(asset.get()))) {
                    if (!request->asset) request->asset = asset;
                    if (all) request->allAssets.push_back(std::move(asset));
                }
            } catch (const std::exception& error) {
                LogFailure(error);
            }
            ++*next;
            // Building fills the last tenth: with four entries, two done give 0.9 + 0.1 * 2 / 4 =
            // 0.95.
            request->SetProgress(0.9f + 0.1f * float(*next) / float(entries.size()));
            if (!all && request->asset) break;
            // Checked after an entry, not before, so each call builds at least one and the load
            // advances even when the deadline has already passed.
            if (LoadThread::Clock::now() >= deadline) return false;
        }
        request->Finish();
        return true;
    };
    LoadThread::Post(std::move(work), std::move(step), request, progress);
    return request;
}

// --- Unloading -------------------------------------------------------------------------------

void AssetBundle::Unload(bool unloadAllLoadedObjects) {
    // Makes a second call harmless, including one with a different argument.
    if (!m_Archive) return;
    m_Archive.reset();
    auto& open = OpenBundles().open;
    open.erase(std::remove(open.begin(), open.end(), this), open.end());
    // The results are moved to a local map first, so the loop below does not walk a member while
    // objects are being destroyed.
    auto loaded = std::move(m_Loaded);
    m_Loaded.clear();
    for (auto& [file, asset] : loaded) {
        if (!asset) continue;
        // Kept assets move to the shared list and live until the reset. Otherwise a template's
        // root is destroyed at once, while other assets merely lose this reference and survive as
        // long as someone else holds one.
        if (!unloadAllLoadedObjects) OpenBundles().kept.push_back(std::move(asset));
        else if (GameObject* root = TemplateRoot(asset)) Object::DestroyImmediate(root);
    }
}

}  // namespace Engine
