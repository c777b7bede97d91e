// A bundle set fetched in one call from a real local web server: manifest, then bundles, then
// opened; served from the cache the second time; a page in a bundle's place found out and not kept.
#include "tests/framework/content/ContentFixture.h"
#include "tests/support/LocalHttpServer.h"

#include "framework/content/BundleSetFetch.h"
#include "platform/assets/TextAsset.h"

#include <gmock/gmock.h>

using namespace Testing;
using Framework::AssetSystem;
using Framework::BundleSetFetch;
using Framework::DownloadSystem;
using B = Engine::AssetBundleManifest::Bundle;

namespace {

// The length is 15 + 6 + 6 + 7 + 7 + 7 = 48 bytes. The page test expects "48 bytes" and the
// opening tag in the error text, so an edit here must be matched there.
constexpr const char* kPage = "<!DOCTYPE html><html><body>Welcome</body></html>";

class BundleSetFetchTest : public ContentTest {
protected:
    void SetUp() override {
        ContentTest::SetUp();
        // site/Linux: the manifest, a.bundle (needs b) and data/b.bundle.
        folder.Write("data/b.bundle", {{"b", "b.txt", "TextAsset", "bee"}}, "site/Linux/data/b.bundle");
        folder.Write("a.bundle", {{"a", "a.txt", "TextAsset", "ay"}}, "site/Linux/a.bundle");
        // Only direct dependencies are given here; FromDependencies derives the rest, and its JSON
        // becomes the manifest asset written below.
        auto manifest = Engine::AssetBundleManifest::FromDependencies({B{"a.bundle", {"data/b.bundle"}, {}}, B{"data/b.bundle", {}, {}}});
        folder.Write(kManifest, {{"AssetBundleManifest", "AssetBundleManifest.json", "AssetBundleManifest", manifest->ToJson()}},
                     "site/Linux/Linux");
        server.server().set_mount_point("/site", (folder.root() / "site").string());
        // A web application that answers every path with its page.
        server.server().Get("/app/.*", [](const httplib::Request&, httplib::Response& r) { r.set_content(kPage, "text/html"); });
        // The manifest, but a page for one of its bundles.
        server.server().Get("/half/Linux/Linux", [this](const httplib::Request&, httplib::Response& r) {
            r.set_content(BundleFolder::Read((folder.root() / "site/Linux/Linux").string()), "application/octet-stream");
        });
        // Handlers are tried in the order they were registered, so this catch-all must come after
        // the exact manifest route. Placed first, it would answer for the manifest too.
        server.server().Get("/half/.*", [](const httplib::Request&, httplib::Response& r) { r.set_content(kPage, "text/html"); });
        server.Start();
    }
    // Hides the base class's Fetch, which downloads a single URL. A fetch that does not finish in
    // time fails the expectation but is still returned, so callers may hold an unfinished one.
    std::shared_ptr<BundleSetFetch> Fetch(const std::string& url, int64_t version = 1) {
        auto fetch = BundleSetFetch::Start(url, kManifest, version);
        EXPECT_TRUE(StepUntil([&] { return fetch->isDone(); })) << url;
        return fetch;
    }
    // Searches from the newest line backwards and gives an empty string when no error was logged.
    std::string LastError() const {
        for (auto it = logs.rbegin(); it != logs.rend(); ++it)
            if (it->type == Engine::LogType::Error) return it->message;
        return {};
    }

    // A member of the derived class, so it is destroyed before the base's folder whose files it
    // serves.
    LocalHttpServer server;
};

TEST_F(BundleSetFetchTest, FetchesTheManifestThenEveryBundleAndOpensThemThenReadsThemFromTheCache) {
    auto fetch = Fetch(server.url("/site/Linux"));
    EXPECT_EQ(fetch->error(), "");
    EXPECT_THAT(fetch->bundles(), testing::ElementsAre("a.bundle", "data/b.bundle"));
    // The manifest counts as a download too: 1 manifest + 2 bundles = 3.
    EXPECT_EQ(fetch->downloaded(), 3);
    EXPECT_EQ(fetch->cached(), 0);
    // The test never calls AssetSystem::Init itself, so this load works only if the fetch has left
    // the manifest and bundles in place.
    auto b = std::dynamic_pointer_cast<Engine::TextAsset>(AssetSystem::Load("data/b.bundle", std::string("b"), Engine::AssetType::Of<Engine::TextAsset>()));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->text(), "bee");

    DownloadSystem::Clear();   // as in the next run of the program
    // Counted after the first fetch, so an unchanged number below proves that the second one sent
    // no request.
    const size_t asked = server.seen().size();
    fetch = Fetch(server.url("/site/Linux"));
    EXPECT_EQ(fetch->error(), "");
    EXPECT_EQ(fetch->cached(), 3);
    EXPECT_EQ(fetch->downloaded(), 0);
    EXPECT_EQ(server.seen().size(), asked) << "the server was not asked again";

    DownloadSystem::Clear();
    // The cache holds version 1 of each file, and a different number is a miss for all three.
    fetch = Fetch(server.url("/site/Linux"), 2);
    EXPECT_EQ(fetch->downloaded(), 3) << "another version downloads anew";
    EXPECT_EQ(Errors(), 0);
}

TEST_F(BundleSetFetchTest, APageInsteadOfABundleFailsTheFetchAndIsNotKept) {
    struct Case {
        const char* url;
        const char* notABundle;   // the URL the fetch names
    };
    // Under /app even the manifest is a page, so the fetch fails on the manifest's URL. Under
    // /half the manifest is real, and the failure moves on to the first bundle it lists, a.bundle.
    for (const Case& c : {Case{"/app/Linux", "/app/Linux/Linux"}, Case{"/half/Linux", "/half/Linux/a.bundle"}}) {
        SCOPED_TRACE(c.url);
        auto fetch = Fetch(server.url(c.url));
        EXPECT_THAT(fetch->error(), testing::HasSubstr(server.url(c.notABundle) + " is not an asset bundle"));
        EXPECT_THAT(fetch->error(), testing::HasSubstr("text/html, 48 bytes: <!DOCTYPE html>"));
        EXPECT_EQ(LastError(), fetch->error());
        EXPECT_FALSE(DownloadSystem::HasCached(server.url(c.notABundle), 1)) << "the page was taken out of the cache";
    }
    EXPECT_TRUE(DownloadSystem::HasCached(server.url("/half/Linux/Linux"), 1)) << "the real manifest stays";
}

TEST_F(BundleSetFetchTest, FailuresAreToldOnceAndFinishTheFetch) {
    auto fetch = Fetch(server.url("/site/Nowhere"));
    EXPECT_THAT(fetch->error(), testing::HasSubstr("/site/Nowhere/Linux could not be downloaded: HTTP 404"));
    // The download logs an error of its own for the 404, so only lines with the fetch's prefix are
    // counted.
    EXPECT_EQ(std::count_if(logs.begin(), logs.end(), [](const LogLine& l) { return l.message.starts_with("BundleSetFetch:"); }), 1)
        << "beside the download's own line";
    EXPECT_EQ(AssetSystem::manifest(), nullptr);

    // This path is static and outlives the test; SetUp's call to DownloadSystem::Init sets it
    // again for the next one.
    DownloadSystem::cachePath.clear();
    fetch = BundleSetFetch::Start(server.url("/site/Linux"), kManifest, 1);
    // Checked without stepping a frame: the failure has to be known when Start returns.
    EXPECT_TRUE(fetch->isDone()) << "it cannot start without a cache";
    EXPECT_THAT(fetch->error(), testing::HasSubstr("DownloadSystem::Init"));
}

}  // namespace
