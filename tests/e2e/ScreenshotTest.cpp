// The game as the offscreen program draws it: a portrait PNG of the title with the level behind it.
#include "tests/e2e/ProgramRun.h"

#include <stb_image.h>

#include <gtest/gtest.h>

#include <set>

namespace Testing {
namespace {

TEST(GameScreenshot, OffscreenRunWritesAPortraitPictureOfTheGame) {
    ProgramRun run;
    ASSERT_EQ(run.Run("--offscreen --frames 90 --seed 2 --screenshot " + run.File("shot.png")), 0) << run.output;
    int w = 0, h = 0, n = 0;
    unsigned char* rgba = stbi_load(run.File("shot.png").c_str(), &w, &h, &n, 4);
    ASSERT_NE(rgba, nullptr);
    EXPECT_EQ(w, 540);
    EXPECT_EQ(h, 960);
    // Past the loading screen: water, platforms and the title's widgets, not one flat colour.
    std::set<int> colours;
    int water = 0;
    for (int y = 0; y < h; y += 6)
        for (int x = 0; x < w; x += 6) {
            const unsigned char* p = rgba + (static_cast<size_t>(y) * w + x) * 4;
            colours.insert((p[0] >> 4) << 8 | (p[1] >> 4) << 4 | (p[2] >> 4));
            if (p[2] > p[0] + 60) ++water;
        }
    stbi_image_free(rgba);
    EXPECT_GT(colours.size(), 60u);
    EXPECT_GT(water, (w / 6) * (h / 6) / 4) << "the sea fills much of the picture";
}

// A screenshot into a pipe arrives whole and leaves the pipe a pipe; one that cannot be written
// (a full device) fails the run.
TEST(GameScreenshot, AScreenshotGoesIntoAPipeAndOneThatCannotBeWrittenFailsTheRun) {
    ProgramRun run;
    DrainedPipe pipe(run.File("shot.pipe"));
    ASSERT_EQ(run.Run("--offscreen --frames 3 --screenshot " + pipe.path()), 0) << run.output;
    const std::string& png = pipe.Finish();
    int w = 0, h = 0, n = 0;
    unsigned char* rgba = stbi_load_from_memory(reinterpret_cast<const unsigned char*>(png.data()), static_cast<int>(png.size()), &w, &h, &n, 4);
    ASSERT_NE(rgba, nullptr);
    stbi_image_free(rgba);
    EXPECT_EQ(w, 540);
    ASSERT_TRUE(std::filesystem::is_fifo(pipe.path())) << "replaced by a file: stop before /dev/full gets the same";
    if (!std::filesystem::is_character_file("/dev/full")) return;
    EXPECT_EQ(run.Run("--offscreen --frames 3 --screenshot /dev/full"), 1) << run.output;
    EXPECT_NE(run.output.find("bridgeherd: cannot write screenshot \"/dev/full\": No space left on device"), std::string::npos) << run.output;
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/full"));
}

// The loading screen in the title's style: its logo (the emblem's white ring), its subtitle, and
// the level bar's look, filling with the load (light fill at the left, the dark groove ahead).
TEST(GameScreenshot, TheLoadingScreenShowsTheLogoAndAFillingBar) {
    ProgramRun run;
    ASSERT_EQ(run.Run("--offscreen --fixed-dt 0.016667 --frames 12 --screenshot " + run.File("loading.png")), 0) << run.output;
    int w = 0, h = 0, n = 0;
    unsigned char* rgba = stbi_load(run.File("loading.png").c_str(), &w, &h, &n, 4);
    ASSERT_NE(rgba, nullptr);
    ASSERT_EQ(w, 540);
    const auto at = [&](int x, int y) { return rgba + (static_cast<size_t>(y) * w + x) * 4; };   // y from the top
    const unsigned char* ring = at(270, 225);
    EXPECT_GT(ring[0] + ring[1] + ring[2], 3 * 235) << "the emblem's white ring";
    const unsigned char* frame = at(270, 653);
    EXPECT_GT(frame[0] + frame[1] + frame[2], 3 * 220) << "the bar's white frame";
    const unsigned char* fill = at(100, 672);
    EXPECT_GT(fill[1], 200);
    EXPECT_LT(fill[0], 140) << "the light fill has begun";
    const unsigned char* groove = at(440, 672);
    EXPECT_LT(groove[1], 180) << "the groove ahead is still dark";
    stbi_image_free(rgba);
}

TEST(GameOffscreen, TheLoadingScreenWarmsUpEveryDrawStateTheFirstLevelUses) {
    // Each draw state first drawn after the warm-up is named in a warning: play would wait for the
    // driver to build its shader variant.
    ProgramRun run;
    ASSERT_EQ(run.Run("--offscreen --autoplay=perfect --levels 1 --seed 1"), 0) << run.output;
    EXPECT_EQ(run.output.find("warm-up did not prepare"), std::string::npos) << run.output;
}

}  // namespace
}  // namespace Testing
