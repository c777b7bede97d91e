// Files by URL through the engine's web requests, with a versioned copy of each successful
// download in a cache folder: a later request for the same URL and version reads the copy
// through a file:// request, so callers always get a finished Engine::WebRequest and read its
// bytes, text or texture the same way.
//
// Cache layout: the file <cachePath>/<h>, h the MD5 of the URL lower-cased by the Unicode tables
// (so ".../É.txt" and ".../é.txt" are one file; 32 lower-case hex digits), holding the bytes as
// received; the preference "Cache_" + h holds its version as a decimal string. A copy is written to
// a temporary file, flushed to the disk and renamed into place, and only then is its version stored,
// so a cut-off write is never served as a good copy.
//
//   Framework::DownloadSystem::Init(dataFolder + "/Cache");
//   Framework::DownloadSystem::Download(url, [](const std::shared_ptr<Engine::WebRequest>& r) { ... }, 3);
//
// A cached copy that does not read back (the request from the cache fails) leaves the cache. A
// download is held in memory up to Engine::WebRequest::defaultMaxBodyBytes (256 MB unless the
// application sets another); a longer one fails like any other.
//
// Main thread only; downloads are tasks on Core.
#pragma once

#include "framework/core/Singleton.h"
#include "platform/assets/AssetType.h"
#include "platform/core/Coroutine.h"
#include "platform/core/Delegate.h"
#include "platform/net/WebRequest.h"

#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace Framework {

class DownloadSystem : public Singleton<DownloadSystem> {
public:
    static constexpr const char* LOG_NULL = "Url is null.";
    static constexpr const char* FORMAT_PREFS = "Cache_{0}";
    static constexpr const char* FORMAT_URL = "file://{0}";
    static constexpr const char* FORMAT_PATH = "{0}/{1}";

    using DownloadCallback = Engine::Delegate<void(const std::shared_ptr<Engine::WebRequest>&)>;

    // One download.
    class DownloadInfo {
    public:
        std::string url;                                  // as given; the map's key
        int64_t version = 0;                              // negative: never read from the cache
        const Engine::AssetType* type = nullptr;          // Texture: an image request
        std::vector<DownloadCallback> downloadCallback;   // every waiting caller, in call order
        std::shared_ptr<Engine::WebRequest> request;      // set when it starts, kept after
    };

    inline static std::string cachePath;   // the cache folder; set by Init

    // --- Set-up ----------------------------------------------------------------------------
    static void Init(std::string cachePath);

    // --- Downloading -----------------------------------------------------------------------
    // Starts or joins the download of `url`. A URL is fetched once until Clear: a later call gets
    // the first result (at once if it is finished), whatever its version and type.
    // Null, with an error line, for an empty URL and before Init.
    static std::shared_ptr<DownloadInfo> Download(const std::string& url, DownloadCallback downloadCallback,
                                                  int64_t version = 0, const Engine::AssetType* type = nullptr);

    // --- Cache -----------------------------------------------------------------------------
    // key and fileInfo are set in every case; true when the file exists and its stored version
    // is `version` (never for a negative version).
    static bool HasCached(const std::string& url, std::string& key, std::filesystem::path& fileInfo, int64_t version = 0);
    static bool HasCached(const std::string& url, int64_t version = 0);
    static void ClearCache(const std::string& url);   // its file and key; the finished entry stays
    static void ClearAllCache();                      // every file of the cache folder, with its key
    static void Clear();                              // forgets every download (disposing requests); the cache stays

    DownloadSystem() = default;

private:
    static void Start(std::shared_ptr<DownloadInfo> info);
    static Engine::Coroutine Run(std::shared_ptr<DownloadInfo> info);   // the frame-stepped download
    static void Store(const std::string& key, const std::filesystem::path& file, const std::vector<uint8_t>& bytes, int64_t version);

    // Made empty on first use.
    static std::unordered_map<std::string, std::shared_ptr<DownloadInfo>>& s_DownloadMap();
    static std::deque<std::shared_ptr<DownloadInfo>>& s_DownloadQueue();   // waiting downloads; see Download
};

}  // namespace Framework
