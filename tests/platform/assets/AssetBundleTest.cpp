/*
 * Exercises bundle files end to end: opening them, loading assets at once or over several frames,
 * unloading, and ordering bundles by dependency. The fixture writes two bundles into a temporary
 * folder, and the template in the second refers to a text in the first, so a load can cross from
 * one bundle to the other. The tests open what they need themselves, which lets one of them leave
 * the dependency closed. Results are judged by the returned objects, often by pointer identity,
 * and by the error lines captured in logs.
 */
#include "tests/platform/assets/BundleFiles.h"
#include "tests/platform/assets/ResourceFolder.h"
#include "tests/platform/assets/TestComponents.h"
#include "tests/support/EngineTest.h"

#include "platform/assets/AssetBundle.h"
#include "platform/assets/AssetBundleManifest.h"
#include "platform/assets/Resources.h"
#include "platform/assets/TextAsset.h"
#include "platform/render/Material.h"

#include <gmock/gmock.h>

#include <chrono>

using namespace Engine;
using namespace Testing;

namespace {

// The note field names an asset by resource path, and that path is packed in the other bundle, so
// loading this template succeeds fully when the reference can be found elsewhere.
const char* kProbeTemplate = R"({"name": "menu", "components": [{"type": "Probe", "fields": {"label": "hi", "note": {"asset": "shared/readme"}}}]})";

// SetUp writes the files but opens nothing; shared and ui hold the full paths of the two files,
// not open bundles.
class AssetBundleTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The template gives its component type as the text "Probe", so the type has to be
        // registered before a test loads it.
        RegisterTestComponents();
        // BundleFolder::Write takes the part after the last slash as the short name, so
        // "shared/readme" can also be asked for as "readme".
        shared = folder.Write("shared.bundle", {{"shared/readme", "shared/readme.txt", "TextAsset", "read me"},
                                                {"shared/red", "shared/red.mat", "Material", R"({"color": "#FF0000"})"}});
        // The fifth value lists the resource paths the asset refers to; it has to agree with the
        // reference inside kProbeTemplate.
        ui = folder.Write("ui/menu.bundle", {{"ui/menu", "ui/menu.json", "template", kProbeTemplate, {"shared/readme"}},
                                             {"ui/title", "ui/title.txt", "TextAsset", "Bridge Herd"}});
    }
    // Counts over the whole test, since no test here clears logs; a final check for 0 therefore
    // covers the earlier steps too.
    int Errors() const {
        return static_cast<int>(std::count_if(logs.begin(), logs.end(), [](const LogLine& l) { return l.type == LogType::Error; }));
    }
    // Steps until the operation is done (the loading thread works in real time, so the limit is
    // real time too); the number of frames it took.
    int Await(const AsyncOperation& op) {
        // On a timeout the function just returns with the operation unfinished, so callers must
        // check the result themselves.
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        int frames = 0;
        while (!op.isDone() && std::chrono::steady_clock::now() < limit) {
            Step();
            ++frames;
        }
        return frames;
    }

    BundleFolder folder;
    std::string shared, ui;
};

TEST_F(AssetBundleTest, LoadsByNameOrPathAndKindAndResolvesReferencesInOpenBundles) {
    auto sharedBundle = AssetBundle::LoadFromFile(shared);
    auto uiBundle = AssetBundle::LoadFromFile(ui);
    ASSERT_TRUE(sharedBundle && uiBundle);
    // The name is the one given when the bundle was written, folder part included, not the full
    // path on disk.
    EXPECT_EQ(uiBundle->bundleName(), "ui/menu.bundle");
    // ElementsAre checks the order as well as the contents, and the names listed are full resource
    // paths, not short names.
    EXPECT_THAT(uiBundle->GetAllAssetNames(), testing::ElementsAre("ui/menu", "ui/title"));

    // A template is asked for as a GameObject, here by its short name.
    GameObject* menu = uiBundle->LoadAsset<GameObject>("menu");
    ASSERT_NE(menu, nullptr);
    Probe* probe = menu->GetComponent<Probe>();
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->label, "hi");
    ASSERT_NE(probe->note, nullptr);
    EXPECT_EQ(probe->note, sharedBundle->LoadAsset<TextAsset>("readme")) << "the reference is the dependency's own asset";
    // Asking for a component type gives that component of the loaded template; the equal pointer
    // shows that no second copy was built.
    EXPECT_EQ(uiBundle->LoadAsset<Probe>("ui/menu"), probe) << "by path, and loaded once";

    // The asset exists but is a template, so the typed load gives null. Neither this miss nor the
    // unknown name below logs an error, as the count at the end shows.
    EXPECT_EQ(uiBundle->LoadAsset<TextAsset>("menu"), nullptr) << "of another kind";
    EXPECT_EQ(uiBundle->LoadAsset("nothing"), nullptr);
    // Red FF becomes 1 and the two 00 channels become 0; the text gives no alpha, which then
    // counts as 1.
    EXPECT_EQ(sharedBundle->LoadAsset<Material>("red")->color, Color(1, 0, 0, 1));
    EXPECT_EQ(sharedBundle->LoadAllAssets().size(), 2u);
    ASSERT_EQ(sharedBundle->LoadAllAssets(AssetType::Of<TextAsset>()).size(), 1u);
    EXPECT_EQ(uiBundle->LoadAllAssets(AssetType::Of<GameObject>()).size(), 1u);
    EXPECT_EQ(Errors(), 0);
}

TEST_F(AssetBundleTest, AsynchronousOpenAndLoadReportProgressAndFinishOnLaterFrames) {
    auto open = AssetBundle::LoadFromFileAsync(shared);
    // No frame has been stepped yet, so the request must still be pending, however fast the
    // loading thread is.
    EXPECT_FALSE(open->isDone());
    EXPECT_GE(Await(*open), 1);
    // The last log line is added to the failure text, with a guard because back() on an empty list
    // is undefined.
    ASSERT_NE(open->assetBundle, nullptr) << (logs.empty() ? "" : logs.back().message);

    auto openUi = AssetBundle::LoadFromFileAsync(ui);
    Await(*openUi);
    ASSERT_NE(openUi->assetBundle, nullptr) << (logs.empty() ? "" : logs.back().message);
    // Taken after both bundles are open, so whatever opening reads is left out of the comparison
    // below.
    const uint64_t readsBefore = BundleArchive::mainThreadReads();
    auto load = openUi->assetBundle->LoadAssetAsync("menu", AssetType::Of<GameObject>());
    std::vector<float> progress;
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Written out instead of calling Await, because the progress has to be sampled before each
    // step.
    while (!load->isDone() && std::chrono::steady_clock::now() < limit) {
        progress.push_back(load->progress());
        Step();
    }
    // The loop can also end at the time limit, so completion is checked before the asset is used.
    ASSERT_TRUE(load->isDone());
    // Equal neighbours count as sorted: progress may stand still between frames but must not fall.
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_FLOAT_EQ(load->progress(), 1.f);
    GameObject* root = TemplateRoot(load->asset);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetComponent<Probe>()->note->text(), "read me");
    EXPECT_EQ(root, openUi->assetBundle->LoadAsset<GameObject>("menu")) << "the same object as a synchronous load";
    EXPECT_EQ(BundleArchive::mainThreadReads(), readsBefore) << "the template and the text it names in the other bundle were read off the main thread";
    // "red" has not been loaded before in this test, so it needs a real read and the counter rises
    // by exactly one.
    open->assetBundle->LoadAsset("red");
    EXPECT_EQ(BundleArchive::mainThreadReads(), readsBefore + 1) << "a synchronous load reads on the main thread";

    // The shared bundle holds a text and a material; the type filter leaves the text, so one asset
    // comes back and asset refers to that same first entry.
    auto all = open->assetBundle->LoadAllAssetsAsync(AssetType::Of<TextAsset>());
    Await(*all);
    ASSERT_EQ(all->allAssets.size(), 1u);
    EXPECT_EQ(all->asset, all->allAssets[0]);
    EXPECT_EQ(Errors(), 0);
}

TEST_F(AssetBundleTest, UnloadKeepsOrDestroysTheLoadedAssetsAndClosesTheFile) {
    auto sharedBundle = AssetBundle::LoadFromFile(shared);
    auto uiBundle = AssetBundle::LoadFromFile(ui);
    // A Ref tests false once its object is destroyed, which a raw pointer could not show.
    Ref<GameObject> kept = uiBundle->LoadAsset<GameObject>("menu");
    uiBundle->Unload(false);
    EXPECT_TRUE(kept) << "unloaded without its assets";
    EXPECT_FALSE(uiBundle->isOpen());
    EXPECT_EQ(uiBundle->LoadAsset("title"), nullptr);
    // The closed bundle has left the list of loaded ones, while the shared bundle stays.
    EXPECT_THAT(AssetBundle::GetAllLoadedAssetBundles(), testing::ElementsAre(sharedBundle.get()));

    auto again = AssetBundle::LoadFromFile(ui);
    ASSERT_NE(again, nullptr) << "an unloaded bundle may be opened again";
    Ref<GameObject> gone = again->LoadAsset<GameObject>("menu");
    // Opening the file again builds a new object; the one kept from the first opening is not
    // picked up.
    EXPECT_NE(gone.Get(), kept.Get());
    // Destroys what this opening loaded. The object left over from the first opening no longer
    // belongs to an open bundle and survives.
    again->Unload(true);
    EXPECT_FALSE(gone);
    EXPECT_TRUE(kept);
}

TEST_F(AssetBundleTest, ABundleOfANameAlreadyOpenIsRefused) {
    auto first = AssetBundle::LoadFromFile(shared);
    // The copy has another file name but the same bytes, so the name stored inside,
    // "shared.bundle", is what clashes.
    auto copy = folder.WriteRaw("copy.bundle", BundleFolder::Read(shared));
    EXPECT_EQ(AssetBundle::LoadFromFile(copy), nullptr);
    EXPECT_EQ(Errors(), 1);
}

TEST_F(AssetBundleTest, AReferenceNoBundleHoldsLoadsFromTheResourceFolder) {
    ResourceFolder resources;
    // The text differs from the "read me" packed in the shared bundle, so the check below can tell
    // which source was used.
    resources.Write("resources/shared/readme.txt", "from the folder");
    auto uiBundle = AssetBundle::LoadFromFile(ui);   // its dependency is not open
    Probe* probe = uiBundle->LoadAsset<Probe>("menu");
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->note->text(), "from the folder");
}

TEST_F(AssetBundleTest, ManifestListsDependenciesFirstAndTravelsInItsBundle) {
    using B = AssetBundleManifest::Bundle;
    // Here d needs a, a needs c and b, and b needs c. Listing dependencies first gives c, b, a for
    // d.
    auto manifest = AssetBundleManifest::FromDependencies({B{"a.bundle", {"c.bundle", "b.bundle"}, {}}, B{"b.bundle", {"c.bundle"}, {}},
                                                           B{"c.bundle", {}, {}}, B{"d.bundle", {"a.bundle"}, {}}});
    EXPECT_THAT(manifest->GetAllDependencies("a.bundle"), testing::ElementsAre("c.bundle", "b.bundle"));
    EXPECT_THAT(manifest->GetAllDependencies("d.bundle"), testing::ElementsAre("c.bundle", "b.bundle", "a.bundle"));
    // Direct dependencies come back as b, c although a was declared with c, b; load order matters
    // for the full list above.
    EXPECT_THAT(manifest->GetDirectDependencies("a.bundle"), testing::ElementsAre("b.bundle", "c.bundle"));
    EXPECT_TRUE(manifest->GetAllDependencies("unknown").empty());
    // Two bundles that need each other have no valid order, and a dependency that is not itself
    // listed cannot be placed; both are refused when the manifest is built.
    EXPECT_THROW(AssetBundleManifest::FromDependencies({B{"a", {"b"}, {}}, B{"b", {"a"}, {}}}), std::invalid_argument);
    EXPECT_THROW(AssetBundleManifest::FromDependencies({B{"a", {"missing"}, {}}}), std::invalid_argument);

    // The manifest is packed as JSON, with MANIFEST_NAME serving as both its resource path and its
    // kind.
    const std::string file = folder.Write("Linux", {{AssetBundle::MANIFEST_NAME, "AssetBundleManifest.json", AssetBundle::MANIFEST_NAME, manifest->ToJson()}});
    auto bundle = AssetBundle::LoadFromFile(file);
    ASSERT_NE(bundle, nullptr);
    auto loaded = bundle->LoadAsset<AssetBundleManifest>(AssetBundle::MANIFEST_NAME);
    ASSERT_NE(loaded, nullptr);
    // d has the longest chain, so equal lists show that the dependencies survived being written
    // and read back.
    EXPECT_EQ(loaded->GetAllDependencies("d.bundle"), manifest->GetAllDependencies("d.bundle"));
    EXPECT_EQ(loaded->GetAllAssetBundles(), manifest->GetAllAssetBundles());
}

}  // namespace
