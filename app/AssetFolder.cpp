/*
 * Falls through the candidates in turn; only the installed folder is checked on disk, so a folder
 * named by the user is returned even if it does not exist.
 */
#include "app/AssetFolder.h"

#include <system_error>

namespace App {

namespace fs = std::filesystem;

std::string AssetFolder(const std::string& commandLine, const char* environment, const fs::path& program) {
    if (!commandLine.empty()) return commandLine;
    if (environment && *environment) return environment;
    if (!program.empty()) {
        const fs::path installed = program.parent_path().parent_path() / "share" / "bridgeherd" / "assets";
        std::error_code ec;
        if (program.parent_path().filename() == "bin" && fs::is_directory(installed, ec)) return installed.string();
    }
    return BH_SOURCE_ASSETS;
}

fs::path ProgramPath() {
    std::error_code ec;
    // On failure the empty path returned makes AssetFolder skip the installed candidate.
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : self;
}

}  // namespace App
