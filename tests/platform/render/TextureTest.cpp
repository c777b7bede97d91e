#include "platform/render/Texture.h"

#include <stb_image_write.h>

#include <gtest/gtest.h>

#include <stdexcept>
#include <system_error>

using namespace Engine;

namespace {

std::vector<uint8_t> Png(int w, int h, const std::vector<uint8_t>& rgbaTopRowFirst) {
    std::vector<uint8_t> out;
    stbi_write_png_to_func([](void* ctx, void* data, int size) {
        auto* o = static_cast<std::vector<uint8_t>*>(ctx);
        o->insert(o->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
    }, &out, w, h, 4, rgbaTopRowFirst.data(), w * 4);
    return out;
}

TEST(Texture, LoadsImagesBottomRowFirst) {
    // 1 × 2: red on top, blue below.
    const auto png = Png(1, 2, {255, 0, 0, 255, 0, 0, 255, 255});
    const auto t = Texture::LoadFromMemory(png.data(), png.size(), "two.png");
    ASSERT_EQ(t->width(), 1);
    ASSERT_EQ(t->height(), 2);
    EXPECT_EQ(t->GetPixel(0, 0), (Color32{0, 0, 255, 255})) << "row 0 is the bottom row";
    EXPECT_EQ(t->GetPixel(0, 1), (Color32{255, 0, 0, 255}));
}

TEST(Texture, BadInputIsReportedWithItsName) {
    const uint8_t junk[] = {1, 2, 3, 4, 5};
    try {
        Texture::LoadFromMemory(junk, sizeof junk, "broken.png");
        FAIL() << "junk loaded";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("\"broken.png\""), std::string::npos) << e.what();
    }
    EXPECT_THROW(Texture::LoadFromFile("/nonexistent/none.png"), std::system_error);

    Texture t(2, 2);
    EXPECT_THROW(t.SetPixels(std::vector<Color32>(3)), std::invalid_argument);
    EXPECT_THROW(t.GetPixel(2, 0), std::out_of_range);
    EXPECT_THROW(t.SetPixel(0, -1, {}), std::out_of_range);
}

TEST(Texture, PixelChangesBumpTheVersionForTheBackend) {
    Texture t(2, 1);
    const uint64_t v0 = t.version();
    t.SetPixel(1, 0, {9, 9, 9, 9});
    EXPECT_EQ(t.version(), v0) << "single pixels wait for Apply";
    t.Apply();
    const uint64_t v1 = t.version();
    EXPECT_GT(v1, v0);
    t.Resize(4, 4);
    EXPECT_GT(t.version(), v1);
    EXPECT_EQ(t.GetPixel(3, 3), (Color32{0, 0, 0, 0})) << "resized textures start clear";
}

}  // namespace
