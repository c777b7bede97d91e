/*
 * Resolves font file names to paths by walking a list of folders in order, where the first match
 * wins. The list and the two default file names live in one static state that the setters change.
 * The default list is built on first use and again after a reset, from the environment at that
 * moment.
 */
#include "platform/ui/FontLibrary.h"
#include "platform/core/Application.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace Engine {

namespace {
struct LibraryState {
    std::vector<std::string> paths;
    // Tells a list the application set, which may be empty and then stays empty, from one not
    // built yet.
    bool customized = false;
    std::string fontFile = "DejaVuSans-Bold.ttf";
    std::string fallbackFile = "wqy-microhei.ttc";
};
LibraryState& Library() {
    static LibraryState s;
    return s;
}

std::vector<std::string> DefaultPaths() {
    std::vector<std::string> paths{Application::dataPath() + "/fonts"};
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    if (dataHome && *dataHome) paths.push_back(std::string(dataHome) + "/fonts");
    else if (home && *home) paths.push_back(std::string(home) + "/.local/share/fonts");
    if (home && *home) paths.push_back(std::string(home) + "/.fonts");
    paths.push_back("/usr/local/share/fonts");
    paths.push_back("/usr/share/fonts");
    return paths;
}
}  // namespace

const std::vector<std::string>& FontLibrary::searchPaths() {
    LibraryState& s = Library();
    if (!s.customized && s.paths.empty()) s.paths = DefaultPaths();
    return s.paths;
}

void FontLibrary::SetSearchPaths(std::vector<std::string> folders) {
    Library().paths = std::move(folders);
    Library().customized = true;
}

void FontLibrary::AddSearchPath(std::string folder) {
    // Works on a copy that already includes the defaults, since SetSearchPaths marks the list as
    // customized and they would not be added later.
    std::vector<std::string> paths = searchPaths();
    paths.insert(paths.begin(), std::move(folder));
    SetSearchPaths(std::move(paths));
}

void FontLibrary::ResetSearchPaths() {
    Library().paths.clear();
    Library().customized = false;
}

std::string FontLibrary::Find(std::string_view fileName) {
    namespace fs = std::filesystem;
    for (const std::string& folder : searchPaths()) {
        std::error_code ec;
        const fs::path direct = fs::path(folder) / fileName;
        if (fs::is_regular_file(direct, ec)) return direct.string();
        // A folder that does not exist sets ec, so the loop is skipped and the search goes on with
        // the next folder.
        fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec), end;
        for (; !ec && it != end; it.increment(ec)) {
            // Direct children have depth 0, so a file is still found four sub-folders down; deeper
            // entries are passed over and not descended into.
            if (it.depth() > 4) { it.disable_recursion_pending(); continue; }
            if (it->path().filename() == fileName && it->is_regular_file(ec)) return it->path().string();
        }
    }
    return {};
}

const std::string& FontLibrary::defaultFontFile() { return Library().fontFile; }
const std::string& FontLibrary::fallbackFontFile() { return Library().fallbackFile; }

void FontLibrary::SetDefaultFontFiles(std::string fontFile, std::string fallbackFile) {
    Library().fontFile = std::move(fontFile);
    Library().fallbackFile = std::move(fallbackFile);
}

}  // namespace Engine
