/*
 * Brings a manifest bundle and then the bundles it names into the download cache, as one awaitable
 * operation. Start creates the object and launches Run, which calls DownloadAll for the manifest
 * alone and then for the list AssetSystem reads out of it. DownloadAll starts its requests
 * together, waits until all are settled and passes them to Check in order until one fails. Fail
 * records the error and finishes the operation, so isDone() inside Run means a failure and skips
 * the remaining stages.
 */
#include "framework/content/BundleSetFetch.h"

#include "framework/content/AssetSystem.h"
#include "framework/content/DownloadSystem.h"
#include "framework/core/Core.h"
#include "platform/assets/BundleArchive.h"
#include "platform/core/Log.h"
#include "platform/net/WebRequest.h"

#include <utility>

namespace Framework {

namespace {

// "text/html, 1532 bytes: <!DOCTYPE html><html><head>…": what came instead of a bundle.
std::string DescribeAnswer(const Engine::WebRequest& request) {
    const std::vector<uint8_t>& bytes = request.bytes();
    std::string head;
    // Each byte gives exactly one character, a space if it is not printable ASCII, so head.size()
    // is also the number of bytes read: 40 of 1532 bytes ends in "...", a 12-byte answer is shown
    // whole.
    for (size_t i = 0; i < bytes.size() && head.size() < 40; ++i) head += bytes[i] >= 0x20 && bytes[i] < 0x7F ? char(bytes[i]) : ' ';
    const std::string type = request.GetResponseHeader("Content-Type");
    return (type.empty() ? std::string() : type + ", ") + std::to_string(bytes.size()) + " bytes" +
           (head.empty() ? std::string() : ": " + head + (bytes.size() > head.size() ? "..." : ""));
}

}  // namespace

BundleSetFetch::BundleSetFetch(std::string url, std::string manifest, int64_t version)
    : m_Url(std::move(url)), m_Manifest(std::move(manifest)), m_Version(version) {}

std::shared_ptr<BundleSetFetch> BundleSetFetch::Start(std::string url, std::string manifest, int64_t version) {
    auto fetch = std::make_shared<BundleSetFetch>(std::move(url), std::move(manifest), version);
    if (DownloadSystem::cachePath.empty()) fetch->Fail("BundleSetFetch: DownloadSystem::Init has not named the cache folder.");
    else if (fetch->m_Url.empty() || fetch->m_Manifest.empty()) fetch->Fail("BundleSetFetch: no URL or no manifest name.");
    else Core::StartTask(Run(fetch));
    return fetch;
}

// The shared_ptr parameter keeps the fetch alive while the task runs, even if the caller drops it;
// DownloadAll works on the bare `this` and relies on that.
Engine::Coroutine BundleSetFetch::Run(std::shared_ptr<BundleSetFetch> fetch) {
    std::vector<std::string> manifestUrl{fetch->m_Url + "/" + fetch->m_Manifest};   // named: GCC 12 and temporaries in co_await
    co_await fetch->DownloadAll(std::move(manifestUrl));
    if (!fetch->isDone()) {
        // Init closes every bundle AssetSystem has open, assets included, before it reads the new
        // manifest.
        AssetSystem::Init(fetch->m_Url, fetch->m_Manifest);
        if (!AssetSystem::manifest()) fetch->Fail("BundleSetFetch: " + fetch->m_Url + "/" + fetch->m_Manifest + " holds no bundle manifest.");
    }
    if (fetch->isDone()) co_return;
    fetch->m_Bundles = AssetSystem::manifest()->GetAllAssetBundles();
    std::vector<std::string> urls;
    for (const std::string& bundle : fetch->m_Bundles) urls.push_back(fetch->m_Url + "/" + bundle);
    co_await fetch->DownloadAll(std::move(urls));
    fetch->Finish();   // a no-op after a failure, which finished it already
}

Engine::Coroutine BundleSetFetch::DownloadAll(std::vector<std::string> urls) {
    // Shared with the callbacks, which only collect (they may come after this fetch has gone).
    struct Answers {
        size_t pending = 0;
        std::vector<std::shared_ptr<Engine::WebRequest>> requests;
    };
    auto answers = std::make_shared<Answers>();
    answers->pending = urls.size();
    answers->requests.resize(urls.size());
    for (size_t i = 0; i < urls.size(); ++i) {
        // Asked before Download, since a finished download would itself count as cached.
        if (DownloadSystem::HasCached(urls[i], m_Version)) ++m_Cached;
        else ++m_Downloaded;
        const auto collect = [answers, i](const std::shared_ptr<Engine::WebRequest>& request) {
            answers->requests[i] = request;
            --answers->pending;
        };
        // A refused download is counted off here, or the wait below would never end; its slot
        // stays null, which Check reports as a failure.
        if (!DownloadSystem::Download(urls[i], collect, m_Version)) --answers->pending;   // logged by DownloadSystem
    }
    const auto allAnswered = [answers] { return answers->pending == 0; };
    co_await Engine::WaitUntil(allAnswered);
    // Checked in list order, so the error told does not depend on which answer arrived first.
    for (size_t i = 0; i < urls.size() && !isDone(); ++i) Check(urls[i], answers->requests[i].get());
}

void BundleSetFetch::Check(const std::string& url, const Engine::WebRequest* request) {
    if (!request) return Fail("BundleSetFetch: " + url + " could not be downloaded.");
    if (!request->error().empty()) return Fail("BundleSetFetch: " + url + " could not be downloaded: " + request->error());
    if (Engine::BundleArchive::LooksLikeBundle(request->bytes())) return;
    DownloadSystem::ClearCache(url);   // so the next run asks the server again
    Fail("BundleSetFetch: " + url + " is not an asset bundle; the server answered with " + DescribeAnswer(*request) +
         ". Does the URL name the folder that holds the manifest bundle?");
}

void BundleSetFetch::Fail(std::string error) {
    if (isDone()) return;   // the first fault is the one told
    m_Error = std::move(error);
    Engine::Debug::LogError(m_Error);
    Finish();
}

}  // namespace Framework
