// A throw-away data folder for one test: files written under it, Application::dataPath() pointing
// at it while the test runs, and everything removed after.
#pragma once

#include "platform/assets/Resources.h"
#include "platform/core/Application.h"

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace Testing {

// The data path is global, so objects of this class must be destroyed in reverse order of
// creation; each puts back the path it found.
class ResourceFolder {
public:
    ResourceFolder() : m_Previous(Engine::Application::dataPath()) {
        std::random_device rd;
        m_Root = std::filesystem::temp_directory_path() / ("bh-assets-" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(m_Root / "resources");
        std::filesystem::create_directories(m_Root / "scenes");
        Engine::Application::SetDataPath(m_Root.string());
        // Drops what was loaded under the previous path, so a test cannot be given an asset from
        // there.
        Engine::Resources::UnloadAll();
    }
    ~ResourceFolder() {
        // Assets loaded from this folder must not outlive it in the cache once the old path is
        // back.
        Engine::Resources::UnloadAll();
        Engine::Application::SetDataPath(m_Previous);
        // With an error code, a failed removal is ignored instead of throwing out of the
        // destructor.
        std::error_code ec;
        std::filesystem::remove_all(m_Root, ec);
    }
    ResourceFolder(const ResourceFolder&) = delete;
    ResourceFolder& operator=(const ResourceFolder&) = delete;

    // relative: "resources/cubePanel.json", "scenes/Game.json"
    void Write(const std::string& relative, const std::string& bytes) const {
        const auto file = m_Root / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << bytes;
    }
    std::filesystem::path root() const { return m_Root; }

private:
    std::string m_Previous;
    std::filesystem::path m_Root;
};

}  // namespace Testing
