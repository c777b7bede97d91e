/*
 * Fetches files by URL and keeps a versioned copy of each success on disk. Download answers a URL
 * already in the map from its entry; otherwise it makes an entry that Run, a coroutine on Core,
 * carries out. Run asks HasCached whether to read the copy or the network, waits for the request,
 * stores a fresh success or drops a copy that failed, and then calls the waiting callers. Init
 * must come first, since Download refuses to make a new entry without a cache folder.
 */
#include "framework/content/DownloadSystem.h"
#include "framework/core/Core.h"
#include "framework/core/Extension.h"
#include "platform/core/Coroutine.h"
#include "platform/core/File.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/core/Utf.h"
#include "platform/render/Texture.h"
#include "platform/storage/PlayerPrefs.h"

#include <charconv>
#include <system_error>

namespace Framework {

namespace fs = std::filesystem;
using Engine::WebRequest;

namespace {
constexpr int kTimeoutSeconds = 3600;

// Accepts only text that is a whole decimal int64: "12" gives 12, while "", "12x" and a number out
// of range give none, which HasCached treats as a miss.
std::optional<int64_t> ParseVersion(const std::string& text) {
    int64_t v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return v;
}

// Takes the list out before calling anything: a callback may call Download for the same URL, which
// can append to this entry, and the loop must not walk a vector that is growing. Empty callbacks
// are skipped here because Download stores a new entry's callback without testing it.
void CallBack(DownloadSystem::DownloadInfo& info) {
    auto callbacks = std::move(info.downloadCallback);
    info.downloadCallback.clear();
    for (auto& callback : callbacks)
        if (callback) callback(info.request);
}
}  // namespace

// Allocated once and never deleted, so the map still exists for code that runs while static
// objects are destroyed at exit.
std::unordered_map<std::string, std::shared_ptr<DownloadSystem::DownloadInfo>>& DownloadSystem::s_DownloadMap() {
    static auto& map = *new std::unordered_map<std::string, std::shared_ptr<DownloadInfo>>();
    return map;
}

std::deque<std::shared_ptr<DownloadSystem::DownloadInfo>>& DownloadSystem::s_DownloadQueue() {
    static auto& queue = *new std::deque<std::shared_ptr<DownloadInfo>>();
    return queue;
}

void DownloadSystem::Init(std::string path) { cachePath = std::move(path); }

// --- Cache -----------------------------------------------------------------------------------

bool DownloadSystem::HasCached(const std::string& url, std::string& key, fs::path& fileInfo, int64_t version) {
    // The key and path are filled in before the first return, because ClearCache and Run use them
    // even on a miss.
    const std::string h = Extension::ToMD5(Engine::Utf::ToLower(url));
    key = Engine::Format(FORMAT_PREFS, h);
    fileInfo = fs::path(Engine::Format(FORMAT_PATH, cachePath, h));
    if (version < 0 || !Engine::PlayerPrefs::HasKey(key)) return false;
    const std::optional<int64_t> stored = ParseVersion(Engine::PlayerPrefs::GetString(key, "0"));
    std::error_code ec;
    // With "3" stored, version 3 hits if the file is there; version 4 misses, and a successful
    // fetch then replaces the copy.
    return stored && *stored == version && fs::is_regular_file(fileInfo, ec);
}

bool DownloadSystem::HasCached(const std::string& url, int64_t version) {
    std::string key;
    fs::path file;
    return HasCached(url, key, file, version);
}

void DownloadSystem::ClearCache(const std::string& url) {
    std::string key;
    fs::path file;
    // Called only for the key and path; its answer is ignored, since a version may exist without
    // its file, or a file without its version.
    HasCached(url, key, file);
    if (Engine::PlayerPrefs::HasKey(key)) Engine::PlayerPrefs::DeleteKey(key);
    std::error_code ec;
    fs::remove(file, ec);
}

void DownloadSystem::ClearAllCache() {
    std::error_code ec;
    if (cachePath.empty() || !fs::is_directory(cachePath, ec)) {
        Engine::Debug::LogError("DownloadSystem: no cache folder \"" + cachePath + "\" to clear" + (cachePath.empty() ? " (Init was not called)" : ""));
        return;
    }
    // Listed first and deleted afterwards: whether a directory iterator notices files removed
    // during its walk is unspecified.
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(cachePath, ec))
        if (entry.is_regular_file(ec)) files.push_back(entry.path());
    for (const fs::path& file : files) {
        // The file name is the hash itself, so this rebuilds the key that HasCached made from the
        // URL.
        const std::string key = Engine::Format(FORMAT_PREFS, file.filename().string());
        if (Engine::PlayerPrefs::HasKey(key)) Engine::PlayerPrefs::DeleteKey(key);
        fs::remove(file, ec);
    }
}

void DownloadSystem::Clear() {
    for (auto& [url, info] : s_DownloadMap())
        if (info->request) info->request->Dispose();
    s_DownloadMap().clear();
}

// Writes a copy beside its place, flushes it to the disk, renames it there and flushes the folder
// (File::Replace); the version is stored last, and the old one is dropped first, so a copy cut off
// at any point, a crash or a power cut included, never passes for a good one.
void DownloadSystem::Store(const std::string& key, const fs::path& file, const std::vector<uint8_t>& bytes, int64_t version) {
    std::error_code ec;
    if (Engine::PlayerPrefs::HasKey(key)) Engine::PlayerPrefs::DeleteKey(key);
    if (!fs::is_directory(file.parent_path(), ec)) fs::create_directories(file.parent_path(), ec);
    // On failure the old version is already gone, so the next HasCached misses instead of trusting
    // whatever file is left.
    if (const std::error_code error = Engine::File::Replace(file.string(), {reinterpret_cast<const char*>(bytes.data()), bytes.size()})) {
        Engine::Debug::LogError("DownloadSystem: cannot write the cache file " + file.string() + ": " + error.message());
        return;
    }
    Engine::PlayerPrefs::SetString(key, std::to_string(version));
}

// --- Downloading -----------------------------------------------------------------------------

std::shared_ptr<DownloadSystem::DownloadInfo> DownloadSystem::Download(const std::string& url, DownloadCallback downloadCallback,
                                                                       int64_t version, const Engine::AssetType* type) {
    if (url.empty()) {
        Engine::Debug::LogError(LOG_NULL);
        return nullptr;
    }
    if (auto it = s_DownloadMap().find(url); it != s_DownloadMap().end()) {
        const std::shared_ptr<DownloadInfo>& info = it->second;
        // The request is null until Run creates it, so an early joiner goes on the list and
        // CallBack reaches it later.
        if (info->request && info->request->isDone() && downloadCallback) downloadCallback(info->request);
        else info->downloadCallback.push_back(std::move(downloadCallback));
        return info;
    }
    if (cachePath.empty()) {
        Engine::Debug::LogError("DownloadSystem: Init was not called, so there is no cache folder; " + url + " is not downloaded");
        return nullptr;
    }
    auto info = std::make_shared<DownloadInfo>();
    info->url = url;
    info->version = version;
    info->type = type;
    info->downloadCallback.push_back(std::move(downloadCallback));
    // The entry stays after a failure too, so later calls for this URL get the failed request
    // until Clear.
    s_DownloadMap()[url] = info;
    if (s_DownloadQueue().empty()) Start(info);
    else s_DownloadQueue().push_back(info);
    return info;
}

// The entry is taken by value: the coroutine's frame then keeps it alive across the wait, even if
// Clear empties the map.
Engine::Coroutine DownloadSystem::Run(std::shared_ptr<DownloadInfo> info) {
    std::string key;
    fs::path file;
    const bool cached = HasCached(info->url, key, file, info->version);
    std::string source = cached ? Engine::Format(FORMAT_URL, file.string()) : info->url;
    // Only the Texture type, compared by address, gets an image request; null and other types get
    // a plain one.
    const bool image = info->type == Engine::AssetType::Of<Engine::Texture>();
    info->request = image ? WebRequest::GetTexture(std::move(source)) : WebRequest::Get(std::move(source));
    info->request->timeout = kTimeoutSeconds;
    co_await info->request->Send();

    if (!info->request->error().empty()) {
        Engine::Debug::LogError(info->request->error());
        // A copy that does not read back (cut short on the disk, an image that no longer decodes)
        // would fail the same way on every start: the next download fetches it anew.
        if (cached) ClearCache(info->url);
    } else if (!cached) {
        // A negative version is stored as well, but no lookup can match it.
        Store(key, file, info->request->bytes(), info->version);
    }
    // Reached after a failure as well, so callbacks must check the request's error themselves.
    CallBack(*info);
    auto& queue = s_DownloadQueue();
    if (!queue.empty()) {
        auto waiting = std::move(queue.front());
        queue.pop_front();
        Start(std::move(waiting));
    }
}

void DownloadSystem::Start(std::shared_ptr<DownloadInfo> info) { Core::StartTask(Run(std::move(info))); }

}  // namespace Framework
