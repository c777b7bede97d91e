// The manifest of a bundle set on arbitrary text, read the way an application meets it: packed in
// the manifest bundle of the download cache and read by AssetSystem::Init, then every bundle it
// names opened with its dependencies (the dependency walk), synchronously and asynchronously. None
// of those bundles' files is there (but the manifest's own), so each walk ends in "Can't find out
// asset bundle" lines. A
// manifest is either refused (no manifest, its copy gone from the cache) or walked to the end;
// a crash, a hang or a copy left behind after a refusal is a fault.
// Links: platform_host framework_content
#include "framework/content/AssetSystem.h"
#include "framework/content/DownloadSystem.h"
#include "platform/assets/AssetBundle.h"
#include "platform/assets/BundleArchive.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/host/HeadlessHost.h"
#include "tests/fuzz/FuzzChecks.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

constexpr const char* kAssetURL = "http://127.0.0.1:9/Linux";
constexpr const char* kManifest = "Linux";
constexpr size_t kMostWalked = 64;   // bundles opened per input: enough to reach every kind of list

const std::string& Folder() {   // in memory where there is a memory file system
    static const std::string& folder = *new std::string([] {   // never destroyed: the exit handler reads it
        std::string pattern = std::filesystem::is_directory("/dev/shm") ? "/dev/shm/bh-manifest-fuzz-XXXXXX" : "/tmp/bh-manifest-fuzz-XXXXXX";
        if (!::mkdtemp(pattern.data())) __builtin_trap();
        std::atexit([] { std::filesystem::remove_all(Folder()); });
        return pattern;
    }());
    return folder;
}

Engine::HeadlessHost& Host() {
    static Engine::HeadlessHost& host = *[] {
        Engine::Debug::SetConsoleEnabled(false);
        Engine::Application::SetPersistentDataPath(Folder());
        auto* made = new Engine::HeadlessHost();   // lives to the end, as the program's host would
        Framework::DownloadSystem::Init(Folder() + "/Cache");
        std::filesystem::create_directories(Folder() + "/Cache");
        return made;
    }();
    return host;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using Framework::AssetSystem;
    Engine::HeadlessHost& host = Host();
    const std::string url = std::string(kAssetURL) + "/" + kManifest;
    std::string key;
    std::filesystem::path file;
    Framework::DownloadSystem::HasCached(url, key, file);
    {
        Engine::BundleWriter writer(kManifest);
        writer.Add({Engine::AssetBundle::MANIFEST_NAME, Engine::AssetBundle::MANIFEST_NAME, Engine::AssetBundle::MANIFEST_NAME,
                    "AssetBundleManifest.json", {}, 0},
                   std::string(reinterpret_cast<const char*>(data), size));
        writer.Write(file.string());
    }

    AssetSystem::Init(kAssetURL, kManifest);
    if (const auto& manifest = AssetSystem::manifest()) {
        std::vector<std::string> names = manifest->GetAllAssetBundles();
        names.resize(std::min(names.size(), kMostWalked));
        size_t answered = 0;
        for (const std::string& name : names) {
            AssetSystem::Get(name);
            AssetSystem::GetAsync(name, [&](const std::shared_ptr<Engine::AssetBundle>&) { ++answered; });
        }
        // Every asynchronous walk ends: at once for missing files, after the loading thread's
        // open for a name whose URL is the manifest's own in other letter case.
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (answered < names.size() && std::chrono::steady_clock::now() < limit) host.Step();
        Fuzz::Require(answered == names.size());
    } else {
        Fuzz::Require(!std::filesystem::exists(file));   // a refused manifest leaves no copy to be served again
    }
    AssetSystem::Init("", "");   // closes the manifest bundle
    return 0;
}
