// The resource folder: each kind of file by path without extension, typed loads, built-in meshes,
// asynchronous loads, paths that would leave the folder, and unloading.
#include "platform/assets/DataAsset.h"
#include "platform/assets/Resources.h"
#include "platform/assets/TextAsset.h"
#include "platform/core/SceneManager.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Primitives.h"
#include "platform/render/Texture.h"
#include "tests/platform/assets/ResourceFolder.h"
#include "tests/platform/assets/TestComponents.h"
#include "tests/support/EngineTest.h"

#include <gmock/gmock.h>

using namespace Engine;

namespace Testing {

// Writes small files below "resources/" and loads them through Resources by path, without that
// prefix or the extension, then checks the objects that come back or the lines collected in logs.
// AppSettings is the data asset type the .asset files name; it is registered by name and installed
// in the fixture's SetUp before a test loads anything. The first test has files that refer to one
// another, so it also shows that a direct load and an asset named in a field share one object. The
// later tests cover malformed files, refused paths, asynchronous loads and unloading.
struct AppSettings : DataAsset {
    bool OpenADS = false;
    std::string TopAppID = "unset";
    int retries = 3;
    std::vector<std::string> channels;
    std::shared_ptr<TextAsset> notice;
};
// These strings are the keys a file uses under "fields", and case counts: the table below expects
// "OpenAds" to be refused where "OpenADS" is the field.
BH_REGISTER_DATA_ASSET(AppSettings, r.Field("OpenADS", &AppSettings::OpenADS)
                                        .Field("TopAppID", &AppSettings::TopAppID)
                                        .Field("retries", &AppSettings::retries)
                                        .Field("channels", &AppSettings::channels)
                                        .Field("notice", &AppSettings::notice))
void InstallAppSettings() { BH_INSTALL_DATA_ASSET(AppSettings); }

namespace {

// A 2 × 1 24-bit BMP: a red pixel, then a blue one.
std::string TwoPixelBmp() {
    std::string b = {'B', 'M'};
    // Appends the lowest byte first, as BMP needs: 62 becomes 3E 00 00 00.
    auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) b += static_cast<char>((v >> (8 * i)) & 0xFF); };
    auto u16 = [&](uint16_t v) { b += static_cast<char>(v & 0xFF); b += static_cast<char>(v >> 8); };
    // The pixels start after a 14-byte file header and a 40-byte info header, so at 54; 8 bytes of
    // pixels make the file 62 bytes.
    u32(62); u32(0); u32(54);                       // file size, reserved, pixel offset
    u32(40); u32(2); u32(1); u16(1); u16(24);       // info header: size, width, height, planes, bits
    u32(0); u32(8); u32(2835); u32(2835); u32(0); u32(0);
    // The length is given because the data holds zero bytes, at which a plain C string would end.
    // Two pixels of 3 bytes make 6, and BMP rows are padded to a multiple of 4, hence 8.
    b += std::string("\x00\x00\xFF\xFF\x00\x00\x00\x00", 8);   // BGR red, BGR blue, row padding
    return b;
}

class ResourcesTest : public EngineTest {
protected:
    // Runs before each test, so both registrations must stand being repeated;
    // RegisterTestComponents does its work on the first call alone.
    void SetUp() override {
        EngineTest::SetUp();
        RegisterTestComponents();
        InstallAppSettings();
    }
    ResourceFolder folder;
};

TEST_F(ResourcesTest, EachKindLoadsByPathWithoutExtension) {
    folder.Write("resources/notes/readme.txt", "plain text");
    folder.Write("resources/Settings.asset", R"({"type": "AppSettings", "fields": {"OpenADS": true, "channels": ["a", "b"],
                                                  "notice": {"asset": "notes/readme"}}})");
    folder.Write("resources/textures/flag.bmp", TwoPixelBmp());
    folder.Write("resources/rocks/0.mat", R"({"color": "#808080", "mainTexture": {"asset": "textures/flag"}, "shading": "Unlit",
                                              "transparent": true})");
    folder.Write("resources/shapes/tri.mesh", R"({"vertices": [[0, 0, 0], [0, 1, 0], [1, 0, 0]], "triangles": [0, 1, 2]})");

    auto text = Resources::Load<TextAsset>("notes/readme");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), "plain text");
    EXPECT_EQ(text->name(), "readme");

    auto settings = Resources::Load<AppSettings>("Settings");
    ASSERT_NE(settings, nullptr);
    EXPECT_TRUE(settings->OpenADS);
    EXPECT_EQ(settings->TopAppID, "unset") << "fields the file leaves out keep their defaults";
    EXPECT_EQ(settings->retries, 3);
    EXPECT_EQ(settings->channels, (std::vector<std::string>{"a", "b"}));
    // Compares pointers: the field holds the very TextAsset loaded above.
    EXPECT_EQ(settings->notice, text) << "assets named in fields are the cached ones";

    auto material = Resources::Load<Material>("rocks/0");
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material->shading, Shading::Unlit);
    EXPECT_TRUE(material->transparent);
    ASSERT_NE(material->mainTexture, nullptr);
    // Loading the texture after the material gives the object the material already holds.
    EXPECT_EQ(material->mainTexture, Resources::Load<Texture>("textures/flag"));
    EXPECT_EQ(material->mainTexture->width(), 2);
    // The file has 24 bits per pixel and no alpha, and the pixel reads as opaque.
    EXPECT_EQ(material->mainTexture->GetPixel(0, 0), (Color32{255, 0, 0, 255}));
    EXPECT_EQ(material->mainTexture->GetPixel(1, 0), (Color32{0, 0, 255, 255}));

    auto mesh = Resources::Load<Mesh>("shapes/tri");
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->vertexCount(), 3);
    EXPECT_EQ(mesh->normals().size(), 3u) << "normals are computed when the file has none";
    // No file is written for this path; it gives the same mesh object as Primitives.
    EXPECT_EQ(Resources::Load<Mesh>("Builtin/Cube"), Primitives::GetMesh(PrimitiveType::Cube));

    EXPECT_EQ(Resources::Load<Material>("notes/readme"), nullptr) << "a typed load skips other kinds";
    // Covers the whole test, so the load of the wrong kind just above must not log either.
    EXPECT_TRUE(logs.empty());
}

// One row of the table. The name becomes part of the test's name, so it may hold only letters,
// digits and underscores, and must be unique in the table.
struct BadAsset {
    const char* name;
    const char* file;
    const char* bytes;
    const char* message;   // the log line, or its start where the rest is the renderer's own words
};

class MalformedAssetTest : public ResourcesTest, public ::testing::WithParamInterface<BadAsset> {};

TEST_P(MalformedAssetTest, LoadsAsNothingWithOneError) {
    const BadAsset& bad = GetParam();
    folder.Write(bad.file, bad.bytes);
    // LoadAny asks for no kind, so one call serves the .asset, .mat, .mesh and .png rows.
    EXPECT_EQ(Resources::LoadAny("bad"), nullptr);
    // Stops the test here when the count is wrong, since the lines below read logs[0].
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_THAT(logs[0].message, ::testing::StartsWith(bad.message));
    EXPECT_EQ(logs[0].type, LogType::Error);
}

// Messages give the file and, for JSON files, the place as a pointer such as /fields/retries. In
// MeshIndex there is one vertex, so index 1 is out of range, and the error is placed at the whole
// triangles array.
INSTANTIATE_TEST_SUITE_P(
    Table, MalformedAssetTest,
    ::testing::Values(
        BadAsset{"UnknownDataType", "resources/bad.asset", R"({"type": "Nope"})",
                 "Resources: resources/bad.asset at /type: unknown data asset type \"Nope\" (is it registered?)"},
        BadAsset{"UnknownDataField", "resources/bad.asset", R"({"type": "AppSettings", "fields": {"OpenAds": true}})",
                 "Resources: resources/bad.asset at /fields/OpenAds: the data asset type \"AppSettings\" has no field \"OpenAds\""},
        BadAsset{"DataFieldType", "resources/bad.asset", R"({"type": "AppSettings", "fields": {"retries": 2.5}})",
                 "Resources: resources/bad.asset at /fields/retries: expected an integer, found a number"},
        BadAsset{"MaterialShading", "resources/bad.mat", R"({"shading": "Shiny"})",
                 "Resources: resources/bad.mat at /shading: expected \"Lit\" or \"Unlit\", found \"Shiny\""},
        BadAsset{"MaterialTexture", "resources/bad.mat", R"({"mainTexture": {"asset": "none"}})",
                 "Resources: resources/bad.mat at /mainTexture/asset: no texture \"none\" in the resource folder"},
        BadAsset{"MeshIndex", "resources/bad.mesh", R"({"vertices": [[0, 0, 0]], "triangles": [0, 0, 1]})",
                 "Resources: resources/bad.mesh at /triangles: Mesh: "},
        BadAsset{"Image", "resources/bad.png", "not a png",
                 "Resources: resources/bad.png: Texture: "}),
    [](const ::testing::TestParamInfo<BadAsset>& info) { return std::string(info.param.name); });

TEST_F(ResourcesTest, PathsOutsideTheFolderAreRefused) {
    // Lies beside the resources folder, so "../secret" would lead to a real file; the load has to
    // fail because of the path and not because nothing is there.
    folder.Write("secret.txt", "outside");
    for (const char* path : {"../secret", "/etc/passwd", "a//b", "./x", ""}) {
        // Each pass expects exactly one line, so the lines of the pass before must go.
        logs.clear();
        EXPECT_EQ(Resources::LoadAny(path), nullptr) << path;
        ASSERT_EQ(logs.size(), 1u) << path;
        EXPECT_EQ(logs[0].message, "Resources: \"" + std::string(path) + "\" is not a path inside the resource folder");
    }
}

TEST_F(ResourcesTest, AsyncLoadIsDoneOnTheNextFrame) {
    folder.Write("resources/rock.json", R"({"components": [{"type": "Marker"}]})");
    auto request = Resources::LoadAsync("rock");
    auto missing = Resources::LoadAsync("none");
    // Still pending straight after the call; the result comes with the Step below.
    EXPECT_FALSE(request->isDone());
    Step();
    ASSERT_TRUE(request->isDone());
    // The request yields the same stored template as a direct load.
    EXPECT_EQ(request->Get<GameObject>(), Resources::Load<GameObject>("rock"));
    EXPECT_NE(request->Get<Marker>(), nullptr);
    EXPECT_TRUE(missing->isDone());
    // A request for a missing file finishes too, with a null asset, so callers must check the
    // asset as well as isDone.
    EXPECT_EQ(missing->asset, nullptr);
}

TEST_F(ResourcesTest, UnloadAllDestroysStoredTemplatesAndTheNextLoadReadsAgain) {
    folder.Write("resources/rock.json", R"({"components": [{"type": "Marker"}]})");
    // Held as a Ref because it tests false once its object is destroyed, where a plain pointer
    // would dangle after UnloadAll.
    Ref<GameObject> first = Resources::Load<GameObject>("rock");
    ASSERT_TRUE(first);
    Resources::UnloadAll();
    EXPECT_FALSE(first);
    EXPECT_EQ(SceneManager::templateStore()->rootCount(), 0);
    // The new content has a different name, so "boulder" below proves that the file was read
    // again.
    folder.Write("resources/rock.json", R"({"name": "boulder"})");
    GameObject* again = Resources::Load<GameObject>("rock");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->name(), "boulder");
}

}  // namespace
}  // namespace Testing
