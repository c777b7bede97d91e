// bundle-fetch ASSET_URL MANIFEST CACHE_FOLDER [VERSION]: what an application does with a bundle
// set on a web server. Fetches the set into the cache (Framework::BundleSetFetch: the manifest
// bundle, then every bundle it lists; a second run with the same version reads the cached copies),
// then loads every asset of every bundle asynchronously, printing what each step did.
#include "framework/content/AssetSystem.h"
#include "framework/content/BundleSetFetch.h"
#include "framework/content/DownloadSystem.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/TypeName.h"
#include "platform/host/HeadlessHost.h"
#include "platform/storage/PlayerPrefs.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

using Framework::AssetSystem;
using Framework::DownloadSystem;

// Two minutes at most, in real time: headless frames take microseconds, the network does not.
bool StepUntil(Engine::HeadlessHost& host, const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (!done() && std::chrono::steady_clock::now() < end) host.Step();
    return done();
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

    const auto fetch = Framework::BundleSetFetch::Start(url, manifest, version);
    if (!StepUntil(host, [&] { return fetch->isDone(); }) || !fetch->error().empty()) return 1;   // the fetch logged why
    std::printf("%s/%s and %zu bundles: %d downloaded, %d from the cache\n", url.c_str(), manifest.c_str(), fetch->bundles().size(),
                fetch->downloaded(), fetch->cached());
    const std::vector<std::string>& bundles = fetch->bundles();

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
