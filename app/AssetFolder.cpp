/*
 * Only the installed candidate is looked up on disk; a folder from the command line or environment
 * is handed on as given.
 */
#include "app/AssetFolder.h"

#include <system_error>

namespace App {

namespace fs = std::filesystem;

std::string InstalledFolder(const fs::path& program, const fs::path& name) {
    // For /opt/x/bin/bridgeherd the prefix is /opt/x; a program outside a bin folder counts as not
    // installed.
    if (program.empty() || program.parent_path().filename() != "bin") return {};
    const fs::path installed = program.parent_path().parent_path() / "share" / "bridgeherd" / name;
    std::error_code ec;
    // With an error code, a failed lookup reads as false instead of throwing.
    return fs::is_directory(installed, ec) ? installed.string() : std::string();
}

std::string AssetFolder(const std::string& commandLine, const char* environment, const fs::path& program) {
    if (!commandLine.empty()) return commandLine;
    if (environment && *environment) return environment;
    const std::string installed = InstalledFolder(program, "assets");
    return installed.empty() ? BH_SOURCE_ASSETS : installed;
}

fs::path ProgramPath() {
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : self;
}

}  // namespace App
