/*
 * Drives AssetSystem's static interface: opening bundles with their dependencies, loading assets
 * synchronously and asynchronously, answering for missing or damaged files, refusing cyclic
 * manifests, and unloading. The fixture puts bundles and a manifest in place and then calls Init,
 * which has to come before any request, since nothing opens without a manifest. The open bundles,
 * the download cache and the log are state the calls share, so several tests clear the log before
 * they count errors. Asynchronous requests are finished by stepping until their callback has run.
 */
#include "tests/framework/content/ContentFixture.h"
#include "tests/support/RawHttpServer.h"

#include "platform/assets/TextAsset.h"

#include <gmock/gmock.h>

using namespace Testing;
using Framework::AssetSystem;
using Engine::AssetBundle;
using Engine::AssetType;
using B = Engine::AssetBundleManifest::Bundle;

namespace {

// Gives the tests one manifest with five bundles. The last, gone.bundle, is listed but gets no
// file, and the tests of missing and damaged bundles build on that.
class AssetSystemTest : public ContentTest {
protected:
    void SetUp() override {
        ContentTest::SetUp();
        // a depends on b and c, b on c.
        PutBundle("a.bundle", {{"a", "a.json", "template", Template("a")}});
        PutBundle("b.bundle", {{"b", "b.txt", "TextAsset", "bee"}});
        PutBundle("c.bundle", {{"c", "c.txt", "TextAsset", "sea"}});
        PutBundle("ui/menu.bundle", {{"ui/menu", "ui/menu.json", "template", Template("menu")}, {"ui/title", "ui/title.txt", "TextAsset", "Title"}});
        PutManifest({B{"a.bundle", {"b.bundle", "c.bundle"}, {}}, B{"b.bundle", {"c.bundle"}, {}}, B{"c.bundle", {}, {}},
                     B{"ui/menu.bundle", {}, {}}, B{"gone.bundle", {}, {}}});
        AssetSystem::Init(kAssetURL, kManifest);
    }
    // Names of the open bundles in the order they were opened, which is how the tests check that
    // dependencies come first. The manifest's own bundle appears as "Linux".
    static std::vector<std::string> OpenedNames() {
        std::vector<std::string> names;
        for (AssetBundle* b : AssetBundle::GetAllLoadedAssetBundles()) names.push_back(b->bundleName());
        return names;
    }
};

TEST_F(AssetSystemTest, InitReadsTheManifestAndKeepsItsBundle) {
    ASSERT_NE(AssetSystem::manifest(), nullptr);
    // a.bundle lists b before c, but b itself needs c, so c has to come first. The bundle asked
    // about is not part of the answer.
    EXPECT_THAT(AssetSystem::manifest()->GetAllDependencies("a.bundle"), testing::ElementsAre("c.bundle", "b.bundle"));
    EXPECT_NE(AssetSystem::Get(kManifest), nullptr) << "registered under its name";

    // A second Init starts over: the old manifest and its bundles go even though the new address
    // yields nothing, and the missing manifest does not count as an error.
    AssetSystem::Init("http://127.0.0.1:9/Other", kManifest);
    EXPECT_EQ(AssetSystem::manifest(), nullptr) << "no manifest file for that address";
    EXPECT_EQ(AssetSystem::Get("c.bundle"), nullptr) << "nothing opens without a manifest";
    EXPECT_TRUE(AssetBundle::GetAllLoadedAssetBundles().empty()) << "Init closed every bundle";
    EXPECT_EQ(Errors(), 0);
}

TEST_F(AssetSystemTest, DependenciesOpenFirstAndAnOpenOneIsSkipped) {
    // Opened ahead of time, so that the request for a.bundle meets a dependency that is already
    // open.
    auto c = AssetSystem::Get("c.bundle");
    ASSERT_NE(c, nullptr);
    std::shared_ptr<AssetBundle> a;
    AssetSystem::GetAsync("a.bundle", [&](const std::shared_ptr<AssetBundle>& b) { a = b; });
    ASSERT_TRUE(StepUntil([&] { return a != nullptr; }));
    // Init opened "Linux" and the Get above opened c, so the asynchronous request added only b and
    // then a.
    EXPECT_THAT(OpenedNames(), testing::ElementsAre("Linux", "c.bundle", "b.bundle", "a.bundle"));
    EXPECT_EQ(AssetSystem::Get("c.bundle"), c);
    EXPECT_EQ(Errors(), 0) << "c was not opened a second time";

    // A Ref turns false once its object is destroyed, so it shows here whether Clear took the
    // loaded assets along.
    Engine::Ref<Engine::GameObject> loaded = Engine::TemplateRoot(AssetSystem::Load("a.bundle"));
    ASSERT_TRUE(loaded);
    AssetSystem::Clear();
    EXPECT_FALSE(loaded) << "Clear unloads the bundles with their assets";
    EXPECT_TRUE(AssetBundle::GetAllLoadedAssetBundles().empty());
    // The dependencies are still known after Clear, so the manifest outlives the bundle it came
    // from. That is why "Linux" is absent from the list below.
    ASSERT_NE(AssetSystem::Get("a.bundle"), nullptr);
    EXPECT_THAT(OpenedNames(), testing::ElementsAre("c.bundle", "b.bundle", "a.bundle")) << "the synchronous path, in the same order";
}

TEST_F(AssetSystemTest, TwoRequestsInOneFrameOpenTheFileOnce) {
    std::vector<std::shared_ptr<AssetBundle>> got;
    // Both requests are made before any step, so the second cannot rely on the first having been
    // finished by a later frame. Both callbacks must still receive the same bundle.
    for (int i = 0; i < 2; ++i) AssetSystem::GetAsync("b.bundle", [&](const std::shared_ptr<AssetBundle>& b) { got.push_back(b); });
    ASSERT_TRUE(StepUntil([&] { return got.size() == 2; }));
    ASSERT_NE(got[0], nullptr);
    EXPECT_EQ(got[0], got[1]);
    EXPECT_EQ(Errors(), 0) << "a second open of the same bundle would be refused with an error";
    EXPECT_THAT(OpenedNames(), testing::ElementsAre("Linux", "c.bundle", "b.bundle"));
}

TEST_F(AssetSystemTest, GetAsyncOfAnOpenBundleCallsBackBeforeReturning) {
    auto b = AssetSystem::Get("b.bundle");
    std::shared_ptr<AssetBundle> got;
    AssetSystem::GetAsync("b.bundle", [&](const std::shared_ptr<AssetBundle>& x) { got = x; });
    // There is no step in between: a caller must be ready for the callback to run before GetAsync
    // returns, not only in a later frame.
    EXPECT_EQ(got, b);
    AssetSystem::GetAsync("b.bundle", {});   // a null callback is never called
}

TEST_F(AssetSystemTest, LoadDerivesTheAssetNameAndDefaultsToTemplates) {
    // With no name given, the asset is looked up by the bundle's own name without folder and
    // ending, here "menu". With no type given, only a template is accepted.
    Engine::GameObject* menu = Engine::TemplateRoot(AssetSystem::Load("ui/menu.bundle"));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->name(), "menu");
    EXPECT_EQ(AssetSystem::Load("ui/menu.bundle", "title"), nullptr) << "title is a text asset, not a template";
    auto title = std::dynamic_pointer_cast<Engine::TextAsset>(AssetSystem::Load("ui/menu.bundle", "title", AssetType::Of<Engine::TextAsset>()));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), "Title");
    // The bundle holds a template and a text: both count without a type, only the text when it is
    // asked for.
    EXPECT_EQ(AssetSystem::LoadAll("ui/menu.bundle")->size(), 2u);
    EXPECT_EQ(AssetSystem::LoadAll("ui/menu.bundle", AssetType::Of<Engine::TextAsset>())->size(), 1u);

    struct Case {
        const char* bundle;
        const char* name;
    };
    // Only the part after the last slash counts, and at most one ending is cut from it:
    // "a/b.c.bundle" gives "b.c" with its inner dot kept, while "plain", with neither slash nor
    // ending, stays as it is.
    for (const Case& c : {Case{"ui/menu.bundle", "menu"}, Case{"menu.bundle", "menu"}, Case{"a/b.c.bundle", "b.c"}, Case{"ui/menu", "menu"}, Case{"plain", "plain"}})
        EXPECT_EQ(AssetSystem::AssetNameOf(c.bundle), c.name) << c.bundle;
}

TEST_F(AssetSystemTest, AsynchronousLoadsHandBackOneAssetOrAllOfThem) {
    // What a load callback received. The count lets a test notice a callback that comes twice.
    struct Got {
        std::any result, arg;
        int calls = 0;
    };
    Got one, all;
    // std::nullopt leaves the asset name to be derived from the bundle's, whereas the empty string
    // in the next call asks for every asset. The last argument, 7, is handed back to the callback
    // untouched.
    auto info = AssetSystem::LoadAsync([&](const std::any& r, const std::any& a) { one = {r, a, one.calls + 1}; }, "ui/menu.bundle",
                                       std::nullopt, AssetType::Of<Engine::GameObject>(), std::any(7));
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->name, "menu");
    AssetSystem::LoadAsync([&](const std::any& r, const std::any& a) { all = {r, a, all.calls + 1}; }, "ui/menu.bundle", std::string(), nullptr);
    ASSERT_TRUE(StepUntil([&] { return one.calls && all.calls; }));
    // Further steps give a wrong second callback time to arrive before the count is compared with
    // 1.
    Step(5);
    EXPECT_EQ(one.calls, 1);
    EXPECT_EQ(std::any_cast<int>(one.arg), 7);
    // The type inside the result depends on the request: one shared pointer for a single asset, a
    // vector of them for all. std::any_cast throws when asked for the wrong one.
    auto asset = std::any_cast<std::shared_ptr<Engine::Object>>(one.result);
    EXPECT_EQ(Engine::TemplateRoot(asset)->name(), "menu");
    EXPECT_FLOAT_EQ(info->progress(), 1.f);
    auto assets = std::any_cast<std::vector<std::shared_ptr<Engine::Object>>>(all.result);
    EXPECT_EQ(assets.size(), 2u) << "an empty name loads every asset";

    Got every;
    AssetSystem::LoadAllAsync([&](const std::any& r, const std::any&) { every = {r, {}, 1}; }, "ui/menu.bundle", AssetType::Of<Engine::TextAsset>());
    ASSERT_TRUE(StepUntil([&] { return every.calls == 1; }));
    EXPECT_EQ(std::any_cast<std::vector<std::shared_ptr<Engine::Object>>>(every.result).size(), 1u);
}

TEST_F(AssetSystemTest, MissingBundlesAndMissingCallbacksAreReported) {
    // The error names the cache file rather than the bundle, and that file is called after the MD5
    // of the bundle's address in lower case.
    const std::string gonePath = (std::filesystem::path(cache) / Framework::Extension::ToMD5("http://127.0.0.1:9/linux/gone.bundle")).string();
    EXPECT_EQ(AssetSystem::Get("gone.bundle"), nullptr);
    EXPECT_TRUE(Logged("Can't find out asset bundle:" + gonePath + ".", Engine::LogType::Error));

    bool called = false;
    // Starts out holding a value, so finding it empty later proves that the callback delivered an
    // empty result.
    std::any result = 1;
    AssetSystem::LoadAsync([&](const std::any& r, const std::any&) { called = true, result = r; }, "gone.bundle");
    ASSERT_TRUE(StepUntil([&] { return called; })) << "a caller waiting for an answer gets one";
    EXPECT_FALSE(result.has_value());

    // Without a callback there is nobody to answer, so the load returns null instead of a progress
    // object. The two calls log one message each.
    EXPECT_EQ(AssetSystem::LoadAsync({}, "ui/menu.bundle"), nullptr);
    EXPECT_EQ(AssetSystem::LoadAllAsync({}, "ui/menu.bundle"), nullptr);
    EXPECT_EQ(CountLogged("Load complete callback is null."), 2);
}

TEST_F(AssetSystemTest, ADamagedBundleInTheCacheIsOneErrorOpensNothingAndLeavesTheCache) {
    const std::string url = std::string(kAssetURL) + "/gone.bundle";
    // The text begins with the signature of a ZIP archive, so a look at the first bytes alone
    // would not reveal the damage.
    const std::string junk = folder.WriteRaw("junk.bundle", "PK\x03\x04 not really an archive");
    for (const bool async : {false, true}) {
        // Placed anew in each pass, because a failed open removes the copy from the cache.
        Place(url, junk);
        ASSERT_TRUE(Framework::DownloadSystem::HasCached(url));
        logs.clear();
        if (async) {
            bool called = false;
            std::any result = 1;
            AssetSystem::LoadAsync([&](const std::any& r, const std::any&) { called = true, result = r; }, "gone.bundle");
            ASSERT_TRUE(StepUntil([&] { return called; }));
            EXPECT_FALSE(result.has_value());
        } else {
            EXPECT_EQ(AssetSystem::Get("gone.bundle"), nullptr);
        }
        EXPECT_EQ(Errors(), 1) << async;
        EXPECT_FALSE(Framework::DownloadSystem::HasCached(url)) << async << ": the next download fetches it again";
        std::string key;
        std::filesystem::path file;
        // This overload also fills in the preference key and the file path, so both halves of the
        // cache entry can be checked: the stored record and the file itself.
        Framework::DownloadSystem::HasCached(url, key, file);
        EXPECT_FALSE(std::filesystem::exists(file)) << async;
        EXPECT_FALSE(Engine::PlayerPrefs::HasKey(key)) << async;
        EXPECT_THAT(OpenedNames(), testing::ElementsAre("Linux"));
    }
}

TEST_F(AssetSystemTest, ADownloadCutShortIsFetchedAgainOnceItFailsToOpen) {
    // Neither answer can be told from a whole one while it downloads: no length announced and the
    // connection closed half-way, or a length that stops short of the file.
    const std::string whole = BundleFolder::Read(folder.Write("c.bundle", {{"c", "c.txt", "TextAsset", std::string(4096, 's')}}, "raw/c.bundle"));
    const std::string half = whole.substr(0, whole.size() / 2);
    // One bundle without dependencies, so that the single error expected below can only come from
    // c.bundle.
    const std::string manifest = folder.Write(kManifest, {{"AssetBundleManifest", "AssetBundleManifest.json", "AssetBundleManifest",
                                                           Engine::AssetBundleManifest::FromDependencies({B{"c.bundle", {}, {}}})->ToJson()}},
                                              "raw/manifest");
    // The first answer sends half the bytes and lets the closing connection mark the end. The
    // second sends everything but announces half, so a client stops reading at the announced
    // length.
    for (const std::string& cut : {"HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + half,
                                   "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(half.size()) + "\r\n\r\n" + whole}) {
        RawHttpServer server(cut);
        const std::string base = server.url("/Linux");
        const std::string url = base + "/c.bundle";
        Place(base + "/" + kManifest, manifest);
        Framework::DownloadSystem::Clear();
        // The cut download passes as a success and enters the cache; the damage shows only when
        // the bundle is opened.
        ASSERT_EQ(Fetch(url)->error(), "");
        ASSERT_TRUE(Framework::DownloadSystem::HasCached(url));
        AssetSystem::Init(base, kManifest);
        logs.clear();
        EXPECT_EQ(AssetSystem::Get("c.bundle"), nullptr);
        EXPECT_EQ(Errors(), 1);
        EXPECT_FALSE(Framework::DownloadSystem::HasCached(url)) << "the cut copy is not served again";

        // The server now gives the whole file. Had the failed open left the cut copy in the cache,
        // the next fetch could have been served from there, and the server would have answered
        // once instead of twice.
        server.Answer("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(whole.size()) + "\r\n\r\n" + whole);
        Framework::DownloadSystem::Clear();
        ASSERT_EQ(Fetch(url)->error(), "");
        EXPECT_EQ(server.answered(), 2) << "fetched from the server again";
        auto c = AssetSystem::Load("c.bundle", "c", AssetType::Of<Engine::TextAsset>());
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(std::dynamic_pointer_cast<Engine::TextAsset>(c)->text(), std::string(4096, 's'));
    }
}

TEST_F(AssetSystemTest, ACyclicManifestIsOneErrorNamingTheCycleOpensNothingAndLeavesTheCache) {
    // The first field goes between the brackets of the manifest's JSON, the second is the path the
    // error must print, starting and ending at the same bundle. The third case mixes the two
    // dependency keys: a needs c, c needs b and b needs a, so the cycle is found only if both keys
    // are followed.
    struct Case {
        const char* bundles;
        const char* cycle;
    } cases[] = {
        {R"({"name": "a.bundle", "allDependencies": ["a.bundle"]})", R"("a.bundle" -> "a.bundle")"},
        {R"({"name": "a.bundle", "allDependencies": ["b.bundle"]}, {"name": "b.bundle", "allDependencies": ["a.bundle"]})",
         R"("a.bundle" -> "b.bundle" -> "a.bundle")"},
        {R"({"name": "a.bundle", "dependencies": ["c.bundle"]}, {"name": "b.bundle", "dependencies": ["a.bundle"]},
            {"name": "c.bundle", "allDependencies": ["b.bundle"]})", R"("a.bundle" -> "c.bundle" -> "b.bundle" -> "a.bundle")"},
    };
    const std::string url = std::string(kAssetURL) + "/" + kManifest;
    for (const Case& c : cases) {
        // Replaces the fixture's manifest with one written directly as JSON, so the cyclic lists
        // reach the reader exactly as given.
        PutBundle(kManifest, {{"AssetBundleManifest", "AssetBundleManifest.json", "AssetBundleManifest", std::string(R"({"bundles": [)") + c.bundles + "]}"}});
        logs.clear();
        AssetSystem::Init(kAssetURL, kManifest);
        EXPECT_EQ(AssetSystem::manifest(), nullptr) << c.cycle;
        EXPECT_EQ(Errors(), 1) << c.cycle;
        EXPECT_TRUE(std::any_of(logs.begin(), logs.end(), [&](const LogLine& l) {
            return l.type == Engine::LogType::Error && l.message.find(std::string("in a cycle: ") + c.cycle) != std::string::npos;
        })) << c.cycle;
        EXPECT_EQ(AssetSystem::Get("a.bundle"), nullptr) << c.cycle;
        bool answered = false;
        // The flag turns true only if the callback brings null, so a bundle that did open would
        // make the wait below fail.
        AssetSystem::GetAsync("b.bundle", [&](const std::shared_ptr<AssetBundle>& b) { answered = b == nullptr; });
        ASSERT_TRUE(StepUntil([&] { return answered; })) << c.cycle;
        EXPECT_TRUE(OpenedNames().empty()) << c.cycle << ": nothing opened from it, not even the manifest bundle";
        EXPECT_FALSE(Framework::DownloadSystem::HasCached(url)) << c.cycle << ": no good copy left in the cache";
    }
}

TEST_F(AssetSystemTest, AChainOfManyThousandDependenciesOpensInOrderWithoutExhaustingTheStack) {
    // Each bundle needs the next; only the last one's file is there. A walk that recursed once per
    // bundle would overflow the stack long before the end.
    constexpr int kChain = 200000;
    std::string bundles;
    // b0 needs b1, b1 needs b2, and so on to b199999, whose list stays empty. The first entry gets
    // no leading comma and the last names no successor, which keeps the JSON valid and the chain
    // finite.
    for (int i = 0; i < kChain; ++i)
        bundles += (i ? "," : "") + std::string(R"({"name": "b)") + std::to_string(i) + R"(", "allDependencies": [)" +
                   (i + 1 < kChain ? "\"b" + std::to_string(i + 1) + "\"" : "") + "]}";
    PutBundle(kManifest, {{"AssetBundleManifest", "AssetBundleManifest.json", "AssetBundleManifest", R"({"bundles": [)" + bundles + "]}"}});
    PutBundle("b" + std::to_string(kChain - 1), {{"c", "c.txt", "TextAsset", "end"}});
    AssetSystem::Init(kAssetURL, kManifest);
    ASSERT_NE(AssetSystem::manifest(), nullptr);
    logs.clear();
    EXPECT_EQ(AssetSystem::Get("b0"), nullptr) << "its own file is not there";
    // Of the 200000 bundles only the last has a file, which leaves 199999 errors. A dependency
    // that fails to open does not stop the ones after it from being tried.
    EXPECT_EQ(Errors(), kChain - 1) << "each missing file reported once";
    EXPECT_THAT(OpenedNames(), testing::ElementsAre("Linux", "b" + std::to_string(kChain - 1)));
}

TEST_F(AssetSystemTest, UnloadAndRemoveKeepOrDropTheLoadedAssets) {
    AssetSystem::Remove("never.bundle");   // nothing happens
    // A Ref does not keep its object alive, so each check below tells whether the asset itself
    // still exists.
    Engine::Ref<Engine::GameObject> kept = Engine::TemplateRoot(AssetSystem::Load("ui/menu.bundle"));
    // With false the bundle closes but its loaded assets stay. Loading again therefore creates a
    // second, separate object next to the first.
    AssetSystem::Unload("ui/menu.bundle", false);
    EXPECT_TRUE(kept);
    Engine::Ref<Engine::GameObject> reloaded = Engine::TemplateRoot(AssetSystem::Load("ui/menu.bundle"));
    ASSERT_TRUE(reloaded) << "opened again after Unload";
    EXPECT_NE(reloaded.Get(), kept.Get());
    // Without a second argument Remove takes the assets along, but only those of the current
    // opening: the object from the earlier one no longer belongs to a bundle and survives.
    AssetSystem::Remove("ui/menu.bundle");
    EXPECT_FALSE(reloaded) << "Remove unloads with the assets";
    EXPECT_TRUE(kept);
    Engine::Ref<Engine::GameObject> a = Engine::TemplateRoot(AssetSystem::Load("a.bundle"));
    AssetSystem::Remove("a.bundle", false);
    EXPECT_TRUE(a) << "removed without unloading";
}

}  // namespace
