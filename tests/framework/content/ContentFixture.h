// A world for the content services: a data folder of its own (preferences, download cache), the
// download cache set up, and bundles put straight into the cache as if downloaded from kAssetURL.
#pragma once

#include "tests/platform/assets/BundleFiles.h"
#include "tests/support/EngineTest.h"

#include "framework/content/AssetSystem.h"
#include "framework/content/DownloadSystem.h"
#include "framework/core/Extension.h"
#include "platform/assets/AssetBundleManifest.h"
#include "platform/core/Application.h"
#include "platform/storage/PlayerPrefs.h"

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace Testing {

class ContentTest : public EngineTest {
protected:
    static constexpr const char* kAssetURL = "http://127.0.0.1:9/Linux";
    static constexpr const char* kManifest = "Linux";

    void SetUp() override {
        EngineTest::SetUp();
        m_Previous = Engine::Application::persistentDataPath();
        Engine::Application::SetPersistentDataPath(folder.root().string());
        Engine::PlayerPrefs::Reload();
        cache = (folder.root() / "Cache").string();
        Framework::DownloadSystem::Init(cache);
        Framework::DownloadSystem::Clear();
    }
    void TearDown() override {
        Framework::AssetSystem::Clear();
        Framework::AssetSystem::Init("", "");   // no manifest for the next test
        Framework::DownloadSystem::Clear();
        Engine::Application::SetPersistentDataPath(m_Previous);
        Engine::PlayerPrefs::Reload();
        EngineTest::TearDown();
    }

    // Writes a bundle where the cache keeps the download of kAssetURL/name, version 0.
    void PutBundle(const std::string& name, const std::vector<BundleFile>& files) {
        const std::string written = folder.Write(name, files, "build/" + name);
        Place(std::string(kAssetURL) + "/" + name, written);
    }
    // The manifest bundle of `bundles` (direct dependencies; the transitive ones are derived).
    void PutManifest(std::vector<Engine::AssetBundleManifest::Bundle> bundles) {
        auto manifest = Engine::AssetBundleManifest::FromDependencies(std::move(bundles));
        PutBundle(kManifest, {{"AssetBundleManifest", "AssetBundleManifest.json", "AssetBundleManifest", manifest->ToJson()}});
    }
    void Place(const std::string& url, const std::string& file) {
        std::string key;
        std::filesystem::path path;
        Framework::DownloadSystem::HasCached(url, key, path, 0);
        std::filesystem::create_directories(path.parent_path());
        std::filesystem::copy_file(file, path, std::filesystem::copy_options::overwrite_existing);
        Engine::PlayerPrefs::SetString(key, "0");
    }
    static std::string Template(const std::string& name) { return R"({"name": ")" + name + R"(", "children": [{"name": "child"}]})"; }

    int Errors() const {
        return static_cast<int>(std::count_if(logs.begin(), logs.end(), [](const LogLine& l) { return l.type == Engine::LogType::Error; }));
    }
    // Downloads and waits; the finished request.
    std::shared_ptr<Engine::WebRequest> Fetch(const std::string& url, int64_t version = 0, const Engine::AssetType* type = nullptr) {
        std::shared_ptr<Engine::WebRequest> got;
        Framework::DownloadSystem::Download(url, [&](const std::shared_ptr<Engine::WebRequest>& r) { got = r; }, version, type);
        EXPECT_TRUE(StepUntil([&] { return got != nullptr; })) << url;
        return got;
    }
    // Steps frames until `done` (real time bounds it: the loading thread and sockets run in real time).
    bool StepUntil(const std::function<bool()>& done, int seconds = 10) {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > limit) return false;
            Step();
        }
        return true;
    }

    BundleFolder folder;
    std::string cache;

private:
    std::string m_Previous;
};

}  // namespace Testing
