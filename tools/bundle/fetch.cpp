// bundle-fetch ASSET_URL MANIFEST CACHE_FOLDER [VERSION]: what an application does with a bundle
// set on a web server. Downloads the manifest bundle and every bundle it lists into the cache
// (a second run with the same version reads the cached copies), opens them with their
// dependencies and loads every asset asynchronously, printing what each step did.
#include "framework/content/AssetSystem.h"
#include "framework/content/DownloadSystem.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/TypeName.h"
#include "platform/host/HeadlessHost.h"
#include "platform/net/WebRequest.h"
#include "platform/storage/PlayerPrefs.h"

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

using Framework::AssetSystem;
using Framework::DownloadSystem;

bool StepUntil(Engine::HeadlessHost& host, const std::function<bool()>& done) {
    for (int frame = 0; frame < 60 * 120; ++frame) {   // two minutes of frames at most
        if (done()) return true;
        host.Step();
    }
    return done();
}

// Downloads each URL; false if one failed.
bool DownloadAll(Engine::HeadlessHost& host, const std::vector<std::string>& urls, int64_t version) {
    size_t finished = 0;
    bool ok = true;
    for (const std::string& url : urls) {
        const bool cached = DownloadSystem::HasCached(url, version);
        DownloadSystem::Download(url, [&, url, cached](const std::shared_ptr<Engine::WebRequest>& r) {
            ++finished;
            if (!r->error().empty()) ok = false;
            std::printf("  %-60s %s, %zu bytes%s%s\n", url.c_str(), cached ? "from the cache" : "downloaded", r->bytes().size(),
                        r->error().empty() ? "" : ", error: ", r->error().c_str());
        }, version);
    }
    return StepUntil(host, [&] { return finished == urls.size(); }) && ok;
}

// "boom (template)", "click (AudioClip)".
std::string Describe(const std::shared_ptr<Engine::Object>& asset) {
    if (Engine::GameObject* root = Engine::TemplateRoot(asset)) return root->name() + " (template)";
    const Engine::Object& object = *asset;
    return asset->name() + " (" + Engine::ShortTypeName(typeid(object)) + ")";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4 || argc > 5) {
        std::fprintf(stderr, "usage: bundle-fetch ASSET_URL MANIFEST CACHE_FOLDER [VERSION]\n"
                             "  e.g. bundle-fetch http://127.0.0.1:8080/Linux Linux /tmp/bh-cache 1\n");
        return 2;
    }
    const std::string url = argv[1], manifest = argv[2], cache = argv[3];
    const int64_t version = argc == 5 ? std::atoll(argv[4]) : 1;
    Engine::Application::SetDataPath(BH_SOURCE_ASSETS);   // what no bundle holds comes from the source tree's assets
    Engine::Application::SetPersistentDataPath(cache);   // the cache's version keys live beside it
    Engine::PlayerPrefs::Reload();
    Engine::HeadlessHost host;
    DownloadSystem::Init(cache + "/Cache");

    std::printf("manifest:\n");
    if (!DownloadAll(host, {url + "/" + manifest}, version)) return 1;
    AssetSystem::Init(url, manifest);
    if (!AssetSystem::manifest()) {
        std::fprintf(stderr, "bundle-fetch: %s/%s holds no manifest\n", url.c_str(), manifest.c_str());
        return 1;
    }
    const std::vector<std::string> bundles = AssetSystem::manifest()->GetAllAssetBundles();
    std::vector<std::string> urls;
    for (const std::string& b : bundles) urls.push_back(url + "/" + b);
    std::printf("bundles:\n");
    if (!DownloadAll(host, urls, version)) return 1;

    std::printf("assets:\n");
    size_t answered = 0;
    bool ok = true;
    for (const std::string& b : bundles) {
        AssetSystem::LoadAllAsync([&, b](const std::any& result, const std::any&) {
            ++answered;
            const auto* assets = std::any_cast<std::vector<std::shared_ptr<Engine::Object>>>(&result);
            if (!assets) {
                ok = false;
                std::printf("  %s: cannot be opened\n", b.c_str());
                return;
            }
            std::string deps;
            for (const std::string& d : AssetSystem::manifest()->GetAllDependencies(b)) deps += (deps.empty() ? " (after " : ", ") + d;
            std::printf("  %s%s%s:", b.c_str(), deps.c_str(), deps.empty() ? "" : ")");
            for (const auto& a : *assets) std::printf(" %s", Describe(a).c_str());
            std::printf("\n");
        }, b);
    }
    if (!StepUntil(host, [&] { return answered == bundles.size(); })) ok = false;
    AssetSystem::Clear();
    Engine::PlayerPrefs::Save();
    return ok ? 0 : 1;
}
