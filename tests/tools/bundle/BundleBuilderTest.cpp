/*
 * Builds asset bundles from small files written to a temporary folder, then checks the returned
 * manifest and loads the written bundles back. SetUp lays out three bundles in which fx refers to
 * the other two, giving the tests known dependencies. The refusal test keeps those files, adds
 * faulty ones and swaps the bundle list before each build.
 */
#include "tools/bundle/BundleBuilder.h"
#include "tests/platform/assets/BundleFiles.h"
#include "tests/support/EngineTest.h"

#include "platform/assets/AssetBundle.h"
#include "platform/assets/TextAsset.h"
#include "platform/render/Material.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>

using namespace Testing;
using Tools::BundleBuilder;
using Tools::BundleDescription;

namespace {

class BundleBuilderTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Put("shared/red.mat", R"({"color": "#FF0000"})");
        Put("shared/notes/readme.txt", "read me");
        Put("shared/notes/source.psd", "not an asset kind: left out of a folder");
        Put("ui/menu.mat", R"({"color": "#00FF00"})");
        // Names a texture that no bundle holds. The build still succeeds and reports it as a note.
        Put("fx/boom.mat", R"({"color": "#0000FF", "mainTexture": {"asset": "textures/none"}})");
        // The source of both expected dependencies of fx/boom.bundle: shared/red is in
        // shared/base.bundle and ui/menu in ui/menu.bundle. The Builtin mesh adds none.
        Put("fx/spark.json", R"({"name": "spark", "children": [{"components": [{"type": "MeshFilter", "fields": {"sharedMesh": {"asset": "Builtin/Cube"}}}, {"type": "MeshRenderer",
            "fields": {"sharedMaterials": [{"asset": "shared/red"}, {"asset": "ui/menu"}]}}]}]})");
        description.root = (in.root()).string();
        // An entry may be a folder, which takes in the files below it, or a single file. A folder
        // passes over files of no asset kind, while listing such a file by itself is an error.
        description.bundles = {{"shared/base.bundle", {"shared"}}, {"ui/menu.bundle", {"ui/menu.mat"}}, {"fx/boom.bundle", {"fx"}}};
    }
    void Put(const std::string& relative, const std::string& bytes) {
        const auto file = in.root() / relative;
        std::filesystem::create_directories(file.parent_path());
        // The stream is a temporary, so the file is closed by the end of the statement and ready
        // for the build to read.
        std::ofstream(file, std::ios::binary) << bytes;
    }
    // The last folder name matters, since the manifest bundle takes it: Linux/Linux.
    std::string Out() const { return (out.root() / "Linux").string(); }

    BundleFolder in, out;
    BundleDescription description;
};

TEST_F(BundleBuilderTest, ReferencesToOtherBundlesBecomeDependenciesInTheManifest) {
    const Tools::BuildResult result = BundleBuilder::Build(description, Out());
    EXPECT_THAT(result.manifest->GetAllAssetBundles(), testing::ElementsAre("fx/boom.bundle", "shared/base.bundle", "ui/menu.bundle"));
    EXPECT_THAT(result.manifest->GetDirectDependencies("fx/boom.bundle"), testing::ElementsAre("shared/base.bundle", "ui/menu.bundle"));
    EXPECT_TRUE(result.manifest->GetAllDependencies("shared/base.bundle").empty());
    ASSERT_EQ(result.notes.size(), 1u) << "textures/none is no bundle's (and the built-in mesh needs no note)";
    EXPECT_THAT(result.notes[0], testing::HasSubstr("textures/none"));

    // Laid out by name, the manifest bundle named after the folder.
    for (const char* file : {"Linux/fx/boom.bundle", "Linux/shared/base.bundle", "Linux/ui/menu.bundle", "Linux/Linux"})
        EXPECT_TRUE(std::filesystem::is_regular_file(out.root() / file)) << file;
    auto manifestBundle = Engine::AssetBundle::LoadFromFile(Out() + "/Linux");
    ASSERT_NE(manifestBundle, nullptr);
    auto manifest = manifestBundle->LoadAsset<Engine::AssetBundleManifest>(Engine::AssetBundle::MANIFEST_NAME);
    ASSERT_NE(manifest, nullptr);
    // The manifest read back from disk must agree with the one the build returned in memory.
    EXPECT_EQ(manifest->GetAllDependencies("fx/boom.bundle"), result.manifest->GetAllDependencies("fx/boom.bundle"));

    auto base = Engine::AssetBundle::LoadFromFile(Out() + "/shared/base.bundle");
    ASSERT_NE(base, nullptr);
    // Names are paths from the root without extensions, in sorted order. Assets also load by the
    // last part alone, as "readme" and "red" do below.
    EXPECT_THAT(base->GetAllAssetNames(), testing::ElementsAre("shared/notes/readme", "shared/red"));
    EXPECT_EQ(base->LoadAsset<Engine::TextAsset>("readme")->text(), "read me");
    EXPECT_EQ(base->LoadAsset<Engine::Material>("red")->color, Engine::Color(1, 0, 0, 1));
}

TEST_F(BundleBuilderTest, RefusesWhatWouldMakeABadSet) {
    struct Case {
        const char* what;
        std::map<std::string, std::vector<std::string>> bundles;
    };
    Put("loop/a.mat", R"({"mainTexture": {"asset": "loop/b"}})");
    Put("loop/b.png", "");
    // Closes the loop between bundles, not files: loop/a needs loop/b in b.bundle, and other/c,
    // also in b.bundle, needs loop/a in a.bundle. No file depends on itself, so the cycle appears
    // from how the files are grouped.
    Put("other/c.mat", R"({"mainTexture": {"asset": "loop/a"}})");
    Put("other/d.mat", "{");
    const std::vector<Case> cases = {
        {"a file in two bundles", {{"a.bundle", {"shared"}}, {"b.bundle", {"shared/red.mat"}}}},
        {"a bundle name without an extension", {{"shared", {"shared"}}}},
        {"a path out of the root", {{"a.bundle", {"../x"}}}},
        {"a missing file", {{"a.bundle", {"nothing.mat"}}}},
        {"a listed file of no kind", {{"a.bundle", {"shared/notes/source.psd"}}}},
        {"a file that is not JSON", {{"a.bundle", {"other/d.mat"}}}},
        {"a dependency cycle", {{"a.bundle", {"loop/a.mat"}}, {"b.bundle", {"loop/b.png", "other/c.mat"}}, {"c.bundle", {}}}},
    };
    for (const Case& c : cases) {
        // Replaces just the bundle list; the root stays, so the cases can use the files from SetUp
        // as well as those added above.
        description.bundles = c.bundles;
        EXPECT_ANY_THROW(BundleBuilder::Build(description, Out())) << c.what;
    }
}

}  // namespace
