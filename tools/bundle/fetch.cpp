// bundle-fetch [--timeout SECONDS] ASSET_URL MANIFEST CACHE_FOLDER [VERSION]: what an application
// does with a bundle set on a web server. Fetches the set into the cache (Framework::BundleSetFetch:
// the manifest bundle, then every bundle it lists; a second run with the same version reads the
// cached copies), then loads every asset of every bundle asynchronously, printing what each step
// did. It waits in real time, at most SECONDS in all (default 120), and exits 1 when anything failed
// on the way: a download, a bundle that does not open, an asset that does not load (every error
// line counts).
#include "framework/content/AssetSystem.h"
#include "framework/content/BundleSetFetch.h"
#include "framework/content/ContentModule.h"
#include "framework/content/DownloadSystem.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/TypeName.h"
#include "platform/host/HeadlessHost.h"
#include "platform/storage/PlayerPrefs.h"
#include "tools/Arguments.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <limits>
#include <string>
#include <thread>
#include <typeinfo>
#include <vector>

namespace {

using Framework::AssetSystem;
using Framework::DownloadSystem;
using Clock = std::chrono::steady_clock;

const char* kUsage = "usage: bundle-fetch [--timeout SECONDS] ASSET_URL MANIFEST CACHE_FOLDER [VERSION]\n"
                     "  e.g. bundle-fetch http://127.0.0.1:8080/Linux Linux /tmp/bh-cache 1\n"
                     "  waits at most SECONDS in all (default 120); VERSION defaults to 1\n";

Clock::time_point s_GiveUpAt;
double s_Timeout = 120;

// Steps frames in real time (the transfers and the loading thread run in it) until `done`; false,
// saying so, when the time-out passes first.
bool StepUntil(Engine::HeadlessHost& host, const std::function<bool()>& done, const char* waitingFor) {
    while (!done()) {
        if (Clock::now() >= s_GiveUpAt) {
            std::fprintf(stderr, "bundle-fetch: gave up after %g s waiting for %s (--timeout)\n", s_Timeout, waitingFor);
            return false;
        }
        host.Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// "boom (template)", "click (AudioClip)".
std::string Describe(const std::shared_ptr<Engine::Object>& asset) {
    if (Engine::GameObject* root = Engine::TemplateRoot(asset)) return root->name() + " (template)";
    const Engine::Object& object = *asset;
    return asset->name() + " (" + Engine::ShortTypeName(typeid(object)) + ")";
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> positional;
    int64_t version = 1;
    try {
        for (int i = 1; i < argc; ++i) {
            const std::string arg = argv[i];
            if (arg == "--help") {
                std::fputs(kUsage, stdout);
                return 0;
            }
            if (arg == "--timeout") {
                if (i + 1 >= argc) throw std::invalid_argument("--timeout needs a value");
                s_Timeout = Tools::Seconds(arg, argv[++i], 1, 24 * 3600);
            } else {
                positional.push_back(arg);
            }
        }
        if (positional.size() < 3 || positional.size() > 4) throw std::invalid_argument("expected ASSET_URL MANIFEST CACHE_FOLDER [VERSION]");
        if (positional.size() == 4)
            version = Tools::WholeNumber<int64_t>("VERSION", positional[3], std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bundle-fetch: %s\n%s", e.what(), kUsage);
        return 2;
    }
    const std::string url = positional[0], manifest = positional[1], cache = positional[2];
    s_GiveUpAt = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(s_Timeout));
    // Whatever fails on the way says so in an error line, on whichever thread: each one counts.
    static std::atomic<int> errors{0};
    Engine::Debug::logMessageReceivedThreaded().Subscribe([](const std::string&, const std::string&, Engine::LogType type) {
        if (type == Engine::LogType::Error || type == Engine::LogType::Exception) ++errors;
    });
    Engine::Application::SetDataPath(BH_SOURCE_ASSETS);   // what no bundle holds comes from the source tree's assets
    Engine::Application::SetPersistentDataPath(cache);   // the cache's version keys live beside it
    Engine::PlayerPrefs::Reload();
    Engine::HeadlessHost::Options options;
    options.modules = {&Framework::ContentModule()};   // the content services' components, for the bundles' templates
    Engine::HeadlessHost host(options);
    DownloadSystem::Init(cache + "/Cache");

    const auto fetch = Framework::BundleSetFetch::Start(url, manifest, version);
    if (!StepUntil(host, [&] { return fetch->isDone(); }, "the bundle set") || !fetch->error().empty()) return 1;   // the fetch logged why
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
    if (!StepUntil(host, [&] { return answered == bundles.size(); }, "the assets")) ok = false;
    AssetSystem::Clear();
    Engine::PlayerPrefs::Save();
    if (errors > 0) {
        std::fprintf(stderr, "bundle-fetch: %d error%s on the way (above): the bundle set is not whole\n", errors.load(), errors == 1 ? "" : "s");
        ok = false;
    }
    return ok ? 0 : 1;
}
