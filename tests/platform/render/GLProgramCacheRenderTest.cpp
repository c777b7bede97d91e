// The shader program cache: the GL back end loads its programs from it, builds them again when it
// is not good (and writes it anew), and draws the same either way.
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/host/WindowHost.h"
#include "platform/render/Camera.h"
#include "platform/render/Graphics.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "platform/render/gl/GLBackend.h"
#include "platform/render/gl/GLProgramCacheFile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace Engine;
namespace File = Engine::GLProgramCacheFile;

namespace {

// Offscreen GL hosts with a cache file in a folder of their own.
class GLProgramCacheTest : public ::testing::Test {
protected:
    static constexpr int W = 64, H = 64;

    void SetUp() override {
        std::random_device rd;
        m_Folder = std::filesystem::temp_directory_path() / ("bh-program-cache-" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(m_Folder);
        Debug::SetConsoleEnabled(false);
    }
    void TearDown() override {
        Debug::SetConsoleEnabled(true);
        std::error_code ec;
        std::filesystem::remove_all(m_Folder, ec);
    }

    std::string cacheFile() const { return (m_Folder / "cache" / "gl-programs.bin").string(); }
    std::string Contents() const {
        std::ifstream in(cacheFile(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    void Replace(const std::string& bytes) const { std::ofstream(cacheFile(), std::ios::binary | std::ios::trunc) << bytes; }

    struct Run {
        bool fromCache = false;
        std::vector<Color32> pixels;
    };
    // One start of a host (with the cache or without) drawing a lit cube and a sphere over a sky.
    Run Start(bool withCache) const {
        WindowHost::Options o;
        o.offscreen = true;
        o.width = W;
        o.height = H;
        o.fixedDeltaTime = 1.f / 60.f;
        o.msaaSamples = 0;
        if (withCache) o.programCache = cacheFile();
        WindowHost host(o);
        GameObject* cam = GameObject::Create("cam");
        cam->SetTag("MainCamera");
        cam->AddComponent<Camera>()->clearFlags = CameraClearFlags::Skybox;
        Primitives::CreatePrimitive(PrimitiveType::Cube)->transform()->SetPosition({-1, 0, 5});
        GameObject* ball = Primitives::CreatePrimitive(PrimitiveType::Sphere);
        ball->transform()->SetPosition({1, 0, 5});
        ball->GetComponent<MeshRenderer>()->SetSharedMaterial(Material::Create(Color(0.2f, 0.6f, 1.f)));
        host.Step();
        Run run;
        run.fromCache = static_cast<GLBackend&>(Graphics::backend()).programsFromCache();
        int w = 0, h = 0;
        EXPECT_TRUE(Graphics::ReadPixels(run.pixels, w, h));
        return run;
    }

private:
    std::filesystem::path m_Folder;
};

TEST_F(GLProgramCacheTest, ASecondStartLoadsTheProgramsAndDrawsTheSame) {
    const Run built = Start(false), cold = Start(true);
    EXPECT_FALSE(cold.fromCache);
    const std::string written = Contents();
    if (written.empty()) GTEST_SKIP() << "this driver gives no program binaries";
    const Run warm = Start(true);
    EXPECT_TRUE(warm.fromCache);
    EXPECT_EQ(warm.pixels, built.pixels);
    EXPECT_EQ(cold.pixels, built.pixels);
    EXPECT_EQ(Contents(), written) << "a cache that was good is left as it is";
}

TEST_F(GLProgramCacheTest, AFileThatIsNotGoodIsIgnoredAndWrittenAnew) {
    const Run built = Start(true);
    const std::string good = Contents();
    if (good.empty()) GTEST_SKIP() << "this driver gives no program binaries";
    // The key the file names (it follows the magic and its length), for a file that is sound but
    // holds binaries the driver refuses, as after a driver update that kept its version text.
    uint32_t keyLength = 0;
    for (int i = 0; i < 4; ++i) keyLength |= static_cast<uint32_t>(static_cast<unsigned char>(good[8 + static_cast<size_t>(i)])) << (8 * i);
    const std::string key = good.substr(12, keyLength);
    const std::vector<File::Binary> refused(4, File::Binary{0x8A3B, std::vector<unsigned char>(64, 0x5A)});
    const std::string cases[][2] = {{"truncated", good.substr(0, good.size() / 2)},
                                    {"random bytes", std::string(4000, '\x93')},
                                    {"another driver", File::Serialize("another\ndriver", File::Parse(good, key, 4).value())},
                                    {"refused binaries", File::Serialize(key, refused)}};
    for (const auto& [what, bytes] : cases) {
        Replace(bytes);
        const Run run = Start(true);
        EXPECT_FALSE(run.fromCache) << what;
        EXPECT_EQ(run.pixels, built.pixels) << what;
        EXPECT_TRUE(Start(true).fromCache) << what << ": written anew";
    }
}

}  // namespace
