// The bridgeherd program as a user runs it: which host it picks and what it says when it cannot.
#include "tests/support/RunCommand.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using Result = Testing::CommandResult;   // output holds stdout and stderr

Result RunProgram(const std::string& environment, const std::string& arguments) {
    return Testing::RunCommand("env " + environment + " " + BH_BRIDGEHERD + " " + arguments + " 2>&1");
}

constexpr const char* kNoDisplay = "-u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER";

TEST(Program, ChoosesItsHostAndExplainsWhatItCannotDo) {
    struct Case {
        const char* arguments;
        int exitCode;
        const char* says;
    } cases[] = {
        {"--headless --frames 600", 0, "bridgeherd: ran 600 frames headless (10.00 s of game time)\n"},
        {"--headless --frames 120 --fixed-dt 0.05", 0, "bridgeherd: ran 120 frames headless (6.00 s of game time)\n"},
        {"--frames 3", 1,
         "bridgeherd: cannot open a window: no display (neither DISPLAY nor WAYLAND_DISPLAY is set); use --offscreen to "
         "render without a display or --headless to run without rendering\n"},
        {"--headless --screenshot shot.png", 1,
         "bridgeherd: --screenshot needs rendering: use it with --offscreen or a window, not --headless\n"},
    };
    // The program keeps preferences, logs and plug-in records: keep them out of the user's data folder.
    char folder[] = "/tmp/bridgeherd-program-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string environment = std::string(kNoDisplay) + " XDG_DATA_HOME=" + folder;
    for (const Case& c : cases) {
        const Result r = RunProgram(environment, c.arguments);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.arguments;
        // The game's own log lines (the ad network's start-up among them) come before the verdict.
        const size_t last = r.output.rfind('\n', r.output.size() >= 2 ? r.output.size() - 2 : 0);
        EXPECT_EQ(last == std::string::npos ? r.output : r.output.substr(last + 1), c.says) << c.arguments << "\n" << r.output;
    }
    std::filesystem::remove_all(folder);
}

// The templates' vocabulary: the engine's, the framework's and the game's components, with the
// names their enumeration fields take, as JSON and nothing else on standard output.
TEST(Program, ListsEveryComponentTemplatesCanName) {
    const Result r = Testing::RunCommand(std::string(BH_BRIDGEHERD) + " --components 2>/dev/null");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    ASSERT_TRUE(r.output.starts_with("{")) << r.output.substr(0, 200);
    for (const char* piece : {R"("name": "Text")", R"("name": "UIScrollPage")", R"("name": "PlayerController")", R"("name": "SoundObject")",
                              R"("MiddleCenter")", R"("ScaleWithScreenSize")"})
        EXPECT_NE(r.output.find(piece), std::string::npos) << piece;
}

}  // namespace
