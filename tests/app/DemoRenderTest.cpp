// The demo scene (--demo) as the offscreen program draws it: the screenshot exists, has the portrait size,
// and shows sky above, water below and the red bar.
#include "tests/e2e/ProgramRun.h"

#include <stb_image.h>

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(DemoRender, OffscreenScreenshotShowsSkyWaterAndTheRedBar) {
    Testing::ProgramRun run;   // a folder of its own: parallel runs neither share nor remove each other's files
    const std::string path = run.File("demo.png");
    ASSERT_EQ(run.Run("--demo --offscreen --frames 30 --screenshot " + path), 0) << run.output;
    int w = 0, h = 0, n = 0;
    unsigned char* rgba = stbi_load(path.c_str(), &w, &h, &n, 4);
    ASSERT_NE(rgba, nullptr);
    EXPECT_EQ(w, 540);
    EXPECT_EQ(h, 960);
    auto pixel = [&](int x, int y) { return rgba + (static_cast<size_t>(y) * w + x) * 4; };   // y from the top
    int sky = 0, water = 0, red = 0;
    for (int y = 0; y < h; y += 4)
        for (int x = 0; x < w; x += 4) {
            const unsigned char* p = pixel(x, y);
            if (y < h / 8 && p[2] > 180 && p[2] > p[0] + 20) ++sky;              // light blue, top of the picture
            if (y > h / 3 && p[2] > p[0] + 60 && p[1] > p[0] + 30) ++water;     // blue-green water
            if (p[0] > 180 && p[1] < 80 && p[2] < 80) ++red;                    // the red bar
        }
    const int samples = (w / 4) * (h / 4);
    EXPECT_GT(sky, samples / 8 / 2) << "sky across the top";
    EXPECT_GT(water, samples / 4) << "water over much of the lower part";
    EXPECT_GT(red, 50) << "the turning bar";
    stbi_image_free(rgba);
}

}  // namespace
