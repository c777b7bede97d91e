/*
 * Checks that a texture loads from encoded bytes with its bottom row first, refuses bad or
 * oversized images with a message naming them, and counts the changes a backend has to pick up.
 * Small inputs are made on the spot: Png encodes raw pixels in memory, and the bytes go to
 * Texture::LoadFromMemory whole, shortened or altered. FuzzSeed reads images whose headers claim
 * huge sizes from a corpus folder. The pixel limit is static, so the test that changes it has to
 * put it back.
 */
#include "platform/render/Texture.h"

#include <stb_image_write.h>

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

using namespace Engine;

namespace {

// The encoder reads through a bare pointer, so rgbaTopRowFirst must hold at least w * h * 4 bytes.
std::vector<uint8_t> Png(int w, int h, const std::vector<uint8_t>& rgbaTopRowFirst) {
    std::vector<uint8_t> out;
    // The lambda is passed as a plain C function pointer and cannot capture, so the output vector
    // travels through ctx. Appending keeps the result right even if the data arrives in several
    // pieces.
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
    // A 2 x 2 texture takes four colours, so three are refused. Valid coordinates are 0 and 1, so
    // x = 2 and y = -1 both throw.
    EXPECT_THROW(t.SetPixels(std::vector<Color32>(3)), std::invalid_argument);
    EXPECT_THROW(t.GetPixel(2, 0), std::out_of_range);
    EXPECT_THROW(t.SetPixel(0, -1, {}), std::out_of_range);
}

// A file that cannot be opened gives an empty vector, not an error.
std::vector<uint8_t> FuzzSeed(const std::string& name) {
    std::ifstream in(std::string(BH_FUZZ_CORPUS) + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(Texture, HostileImagesAreRefusedBeforeTheyAreDecoded) {
    // Each would take gigabytes, or is another format than the game ships: refused from the header
    // with the file's name, so nothing is allocated for its pixels.
    const auto png = Png(2, 2, std::vector<uint8_t>(16, 255));
    auto chunkTooLong = png;   // the IDAT chunk claims 1 GB
    // A PNG chunk starts with a four-byte big-endian length, then its four-letter type. Chunks
    // begin after the 8-byte signature. With i on the length, setting its top byte to 0x40 makes
    // it at least 0x40000000.
    for (size_t i = 8; i + 8 < chunkTooLong.size(); ++i)
        if (std::memcmp(&chunkTooLong[i + 4], "IDAT", 4) == 0) chunkTooLong[i] = 0x40;
    const std::vector<uint8_t> gif = {'G', 'I', 'F', '8', '9', 'a', 2, 0, 2, 0, 0, 0, 0};
    // Messages are compared whole, so the wording is part of the check. The PNG cut to 30 bytes
    // ends inside its first chunk, since the signature (8) and the IHDR chunk (25) need 33.
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* says;
    } cases[] = {
        {"54-byte BMP of 3076 x 131073", FuzzSeed("Image/bmp-claims-3076x131073.bmp"),
         "Texture: \"x\" is 3076 x 131073 pixels, more than the 67108864 an image may have"},
        {"BMP stored top down, 3076 x 131073", FuzzSeed("Image/bmp-top-down-claims-3076x131073.bmp"),
         "Texture: \"x\" is 3076 x 131073 pixels, more than the 67108864 an image may have"},
        {"PNG of 16000 x 16000", FuzzSeed("Image/claims-16000-squared.png"),
         "Texture: \"x\" is 16000 x 16000 pixels, more than the 67108864 an image may have"},
        {"PNG chunk past the end", chunkTooLong, "Texture: \"x\" is not a readable image (a chunk runs past the end of the file)"},
        {"PNG cut short", std::vector<uint8_t>(png.begin(), png.begin() + 30),
         "Texture: \"x\" is not a readable image (a chunk runs past the end of the file)"},
        {"GIF", gif, "Texture: \"x\" is not a readable image (not a PNG, JPEG or BMP image)"},
    };
    // Stops here if the corpus was not found, as the seed would then be empty.
    ASSERT_EQ(cases[0].bytes.size(), 54u);
    for (const Case& c : cases) {
        try {
            Texture::LoadFromMemory(c.bytes.data(), c.bytes.size(), "x");
            ADD_FAILURE() << c.what << " loaded";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), c.says) << c.what;
        }
    }
}

TEST(Texture, ThePixelLimitIsASetting) {
    const int64_t before = Texture::maxLoadedPixels();
    EXPECT_EQ(before, int64_t{8192} * 8192);
    const auto png = Png(4, 3, std::vector<uint8_t>(48, 7));
    // The limit is inclusive: the image has 4 * 3 = 12 pixels, so 11 refuses it and 12 lets it in.
    Texture::SetMaxLoadedPixels(11);
    EXPECT_THROW(Texture::LoadFromMemory(png.data(), png.size(), "x"), std::runtime_error);
    Texture::SetMaxLoadedPixels(12);
    const auto t = Texture::LoadFromMemory(png.data(), png.size(), "x");
    EXPECT_EQ(t->pixels().size(), 12u);
    EXPECT_EQ(t->GetPixel(3, 2), (Color32{7, 7, 7, 7}));
    Texture::SetMaxLoadedPixels(before);
}

TEST(Texture, PixelChangesBumpTheVersionForTheBackend) {
    Texture t(2, 1);
    const uint64_t v0 = t.version();
    t.SetPixel(1, 0, {9, 9, 9, 9});
    EXPECT_EQ(t.version(), v0) << "single pixels wait for Apply";
    t.Apply();
    const uint64_t v1 = t.version();
    EXPECT_GT(v1, v0);
    // Unlike SetPixel, a resize raises the version without Apply.
    t.Resize(4, 4);
    EXPECT_GT(t.version(), v1);
    EXPECT_EQ(t.GetPixel(3, 3), (Color32{0, 0, 0, 0})) << "resized textures start clear";
}

}  // namespace
