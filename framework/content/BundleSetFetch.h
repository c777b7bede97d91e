// A bundle set from a web server, in one call: the manifest bundle is downloaded into the cache
// first (DownloadSystem), then every bundle its manifest names, all at one version; then
// AssetSystem::Init reads the manifest, and AssetSystem, DataSystem, EffectSystem, SoundSystem and
// UISystem open the bundles from the cache. A later fetch of the same version reads the cached
// copies and asks the server nothing.
//
//   auto fetch = Framework::BundleSetFetch::Start("http://127.0.0.1:8080/Linux", "Linux", 1);
//   co_await *fetch;                                   // or poll fetch->isDone() from frame to frame
//   if (!fetch->error().empty()) return;               // the error was logged too
//   auto menu = Framework::AssetSystem::Load("ui/menu.bundle");
//
// The URL names the folder that holds the manifest bundle, without a slash at its end: the
// manifest is <url>/<manifest> and each bundle <url>/<bundle name> ("ui/menu.bundle"), the way
// tools/bundle lays out its output folder. DownloadSystem::Init must have named the cache first.
//
// A server that answers a URL with an error status (a 404 page) fails that download and nothing
// is cached. A server that answers with a page instead of a bundle and a success status (a
// catch-all web application, a portal, a folder listing) is found out too: whatever came must
// start as a bundle file does, or the fetch fails, naming the URL and what came (its content type,
// size and first characters), and takes that copy out of the cache again, so the next run asks
// the server anew rather than reading the page back as a bundle.
//
// Main thread only; the fetch is a task on Core.
#pragma once

#include "platform/core/AsyncOperation.h"
#include "platform/core/Coroutine.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Engine {
class WebRequest;
}

namespace Framework {

class BundleSetFetch : public Engine::AsyncOperation {
public:
    // Starts the fetch; it is done in a later frame, or at once when it cannot start (no cache).
    static std::shared_ptr<BundleSetFetch> Start(std::string url, std::string manifest, int64_t version = 0);

    // --- After isDone() --------------------------------------------------------------------
    const std::string& error() const { return m_Error; }              // empty on success; else logged as well
    const std::vector<std::string>& bundles() const { return m_Bundles; }   // the manifest's bundles, name order
    int downloaded() const { return m_Downloaded; }                  // files that came from the server
    int cached() const { return m_Cached; }                          // files read from the cache
    const std::string& url() const { return m_Url; }
    const std::string& manifest() const { return m_Manifest; }

    BundleSetFetch(std::string url, std::string manifest, int64_t version);   // use Start

private:
    static Engine::Coroutine Run(std::shared_ptr<BundleSetFetch> fetch);
    Engine::Coroutine DownloadAll(std::vector<std::string> urls);   // every one, side by side
    void Check(const std::string& url, const Engine::WebRequest* request);   // fails the fetch unless a bundle came
    void Fail(std::string error);

    std::string m_Url, m_Manifest;
    int64_t m_Version;
    std::string m_Error;
    std::vector<std::string> m_Bundles;
    int m_Downloaded = 0, m_Cached = 0;
};

}  // namespace Framework
