// Where the program finds its asset folder: the command line, the environment, the installed
// folder beside the program, the source tree, in that order.
#include "app/AssetFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

TEST(AssetFolder, TheCommandLineThenTheEnvironmentThenTheInstalledFolderThenTheSourceTree) {
    // The process id keeps test processes running at once out of each other's folders.
    const fs::path prefix = fs::temp_directory_path() / ("bh-assetfolder-" + std::to_string(::getpid()));
    const fs::path installed = prefix / "share" / "bridgeherd" / "assets";
    fs::create_directories(installed);
    fs::create_directories(prefix / "bin");
    // No file is made at this path; the folders around it are enough for the lookup.
    const fs::path program = prefix / "bin" / "bridgeherd";

    EXPECT_EQ(App::AssetFolder("/given", "/from-env", program), "/given");
    EXPECT_EQ(App::AssetFolder("", "/from-env", program), "/from-env");
    EXPECT_EQ(App::AssetFolder("", "", program), installed.string()) << "an empty variable counts as unset";
    EXPECT_EQ(App::AssetFolder("", nullptr, program), installed.string());
    // The share folder still exists here, so the fallback comes from the program standing in
    // "build" rather than "bin".
    EXPECT_EQ(App::AssetFolder("", nullptr, prefix / "build" / "bridgeherd"), BH_SOURCE_ASSETS) << "not installed: no bin folder";
    EXPECT_EQ(App::AssetFolder("", nullptr, {}), BH_SOURCE_ASSETS);
    // This comes after the installed cases because it takes away the folder they resolve to.
    fs::remove_all(prefix / "share");
    EXPECT_EQ(App::AssetFolder("", nullptr, program), BH_SOURCE_ASSETS) << "a bin folder without the share folder";
    fs::remove_all(prefix);

    // The checks above only compare paths; this one makes sure the source fallback really holds
    // resources.
    EXPECT_TRUE(fs::is_directory(fs::path(BH_SOURCE_ASSETS) / "resources"));
    EXPECT_FALSE(App::ProgramPath().empty());
}

}  // namespace
