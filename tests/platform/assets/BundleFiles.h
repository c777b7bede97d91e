// Bundle files for tests: written with the engine's BundleWriter into a throw-away folder.
#pragma once

#include "platform/assets/BundleArchive.h"

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace Testing {

struct BundleFile {
    std::string path;     // resource path "ui/menu"
    std::string file;     // archive entry "ui/menu.json"
    std::string kind;     // "template", "TextAsset", ...
    std::string bytes;
    std::vector<std::string> references = {};
};

class BundleFolder {
public:
    BundleFolder() {
        std::random_device rd;
        m_Root = std::filesystem::temp_directory_path() / ("bh-bundles-" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(m_Root);
    }
    ~BundleFolder() {
        std::error_code ec;
        std::filesystem::remove_all(m_Root, ec);
    }
    BundleFolder(const BundleFolder&) = delete;
    BundleFolder& operator=(const BundleFolder&) = delete;

    // Writes the bundle `name` holding `files` to the file `name` (or `file`) under the folder;
    // returns the file's full path.
    std::string Write(const std::string& name, const std::vector<BundleFile>& files, const std::string& file = {}) const {
        Engine::BundleWriter writer(name);
        for (const BundleFile& f : files) {
            const size_t slash = f.path.rfind('/');
            writer.Add({slash == std::string::npos ? f.path : f.path.substr(slash + 1), f.path, f.kind, f.file, f.references, 0}, f.bytes);
        }
        const std::string path = (m_Root / (file.empty() ? name : file)).string();
        writer.Write(path);
        return path;
    }
    std::string WriteRaw(const std::string& name, const std::string& bytes) const {
        const std::string path = (m_Root / name).string();
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return std::move(out).str();
    }
    std::filesystem::path root() const { return m_Root; }

private:
    std::filesystem::path m_Root;
};

}  // namespace Testing
