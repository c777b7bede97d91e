#include "tests/framework/content/ContentFixture.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/RawHttpServer.h"

#include "platform/render/Texture.h"

#include <gmock/gmock.h>

#include <fstream>

using namespace Testing;
using Framework::DownloadSystem;
using Engine::WebRequest;

namespace {

// A 2 x 1 PNG: red, then blue.
const std::string kPng("\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x02\x00\x00\x00\x01\x08\x06\x00\x00\x00\xf4\x22\x7f\x8a"
                       "\x00\x00\x00\x0e\x49\x44\x41\x54\x78\x9c\x63\xf8\xcf\xc0\x00\x42\xff\x01\x0f\xf9\x03\xfd\x85\x11\x99\x76\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82",
                       71);

class DownloadSystemTest : public ContentTest {
protected:
    void SetUp() override {
        ContentTest::SetUp();
        server.server().Get("/file.txt", [](const httplib::Request&, httplib::Response& r) { r.set_content("payload", "text/plain"); });
        server.server().Get("/image.png", [](const httplib::Request&, httplib::Response& r) { r.set_content(kPng, "image/png"); });
        server.server().Get("/broken", [](const httplib::Request&, httplib::Response& r) { r.status = 500; });
        server.Start();
    }
    // Adds one for each request the server saw with exactly this path; answers from memory or from
    // disk leave the number as it was.
    int Hits(const std::string& path) {
        int n = 0;
        for (const auto& s : server.seen()) n += s.path == path;
        return n;
    }
    // HasCached is called only to fill in the file's path. Its result is ignored, so version 0
    // works here even when the stored version is 3.
    std::string CachedText(const std::string& url) {
        std::string key;
        std::filesystem::path file;
        DownloadSystem::HasCached(url, key, file, 0);
        return BundleFolder::Read(file.string());
    }

    LocalHttpServer server;
};

TEST_F(DownloadSystemTest, TwoCallersOfOneURLShareOneRequestAndHearInCallOrder) {
    std::vector<int> order;
    std::shared_ptr<WebRequest> first, second;
    auto a = DownloadSystem::Download(server.url("/file.txt"), [&](const std::shared_ptr<WebRequest>& r) { order.push_back(1), first = r; });
    // The version differs from the first call's, yet the call joins the request already under way
    // instead of starting a second one.
    auto b = DownloadSystem::Download(server.url("/file.txt"), [&](const std::shared_ptr<WebRequest>& r) { order.push_back(2), second = r; }, 5);
    EXPECT_EQ(a, b);
    ASSERT_TRUE(StepUntil([&] { return order.size() == 2; }));
    EXPECT_THAT(order, testing::ElementsAre(1, 2));
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->text(), "payload");
    EXPECT_EQ(Hits("/file.txt"), 1);

    // Finished: answered at once with the old request, whatever the version.
    std::shared_ptr<WebRequest> third;
    // No frame is stepped between this call and the check, so the callback must run inside
    // Download itself.
    DownloadSystem::Download(server.url("/file.txt"), [&](const std::shared_ptr<WebRequest>& r) { third = r; }, 9);
    EXPECT_EQ(third, first);
    EXPECT_EQ(Hits("/file.txt"), 1);
}

TEST_F(DownloadSystemTest, VersionsDecideWhatTheCacheServes) {
    const std::string url = server.url("/file.txt");
    ASSERT_EQ(Fetch(url, 3)->error(), "");
    EXPECT_TRUE(DownloadSystem::HasCached(url, 3));
    // The stored version must be equal, not merely as new: with 3 stored, asking for 2 is a miss.
    EXPECT_FALSE(DownloadSystem::HasCached(url, 2));
    EXPECT_FALSE(DownloadSystem::HasCached(url, -1));
    EXPECT_EQ(CachedText(url), "payload");

    // Without this the finished request in memory would answer, and the file on disk would not be
    // tested.
    DownloadSystem::Clear();
    auto cached = Fetch(url, 3);
    EXPECT_EQ(cached->text(), "payload");
    EXPECT_THAT(cached->url(), testing::StartsWith("file://" + cache + "/"));
    EXPECT_EQ(Hits("/file.txt"), 1) << "served from the cache";

    DownloadSystem::Clear();
    // 4 is not the stored 3, so the file is downloaded again and the key then says 4.
    EXPECT_EQ(Fetch(url, 4)->url(), url) << "another version asks the network";
    EXPECT_EQ(Hits("/file.txt"), 2);
    EXPECT_TRUE(DownloadSystem::HasCached(url, 4));

    DownloadSystem::Clear();
    EXPECT_EQ(Fetch(url, -1)->url(), url) << "a negative version never reads the cache";
    EXPECT_EQ(Hits("/file.txt"), 3);
    EXPECT_EQ(Engine::PlayerPrefs::GetString("Cache_" + Framework::Extension::ToMD5(url)), "-1") << "but is written to it";
    EXPECT_FALSE(DownloadSystem::HasCached(url, -1)) << "even when -1 is the version stored";
    DownloadSystem::Clear();
    // The key now holds -1 and so does the request, but the hit count still goes from 3 to 4:
    // equality does not help a negative version.
    EXPECT_EQ(Fetch(url, -1)->url(), url);
    EXPECT_EQ(Hits("/file.txt"), 4);
}

TEST_F(DownloadSystemTest, URLsDifferingInCaseShareOneFileAndKey) {
    const std::string url = server.url("/file.txt");
    std::string upper = url;
    // The cast to unsigned char is needed because toupper is undefined for negative char values.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    std::string key1, key2;
    std::filesystem::path file1, file2;
    DownloadSystem::HasCached(url, key1, file1);
    DownloadSystem::HasCached(upper, key2, file2);
    EXPECT_EQ(key1, key2);
    EXPECT_EQ(file1, file2);
    EXPECT_EQ(key1, "Cache_" + Framework::Extension::ToMD5(url));
    // Key and file come from the same digest: the key puts Cache_ before it, and the file has it
    // as its whole name, directly in the cache folder.
    EXPECT_EQ(file1, std::filesystem::path(cache) / Framework::Extension::ToMD5(url));
    Fetch(url, 1);
    EXPECT_TRUE(DownloadSystem::HasCached(upper, 1));

    // Beyond ASCII too: the digest is of the lower-cased UTF-8.
    const std::string lower = "http://example.com/\xC3\xA9t\xC3\xA9/\xCF\x83.txt";      // été/σ.txt
    // Lower-casing ASCII letters alone would not pass: É to é changes the second byte (89 to A9),
    // and Σ to σ changes both (CE A3 to CF 83).
    for (const std::string& other : {std::string("http://EXAMPLE.com/\xC3\x89T\xC3\x89/\xCE\xA3.txt"),   // ÉTÉ/Σ.txt
                                     std::string("http://example.com/\xC3\x89t\xC3\xA9/\xCF\x83.TXT")}) {
        DownloadSystem::HasCached(other, key1, file1);
        DownloadSystem::HasCached(lower, key2, file2);
        EXPECT_EQ(key1, key2) << other;
        EXPECT_EQ(file1, file2) << other;
        EXPECT_EQ(key2, "Cache_" + Framework::Extension::ToMD5(lower));
    }
}

TEST_F(DownloadSystemTest, ClearCacheKeepsTheFinishedEntryUntilClear) {
    const std::string url = server.url("/file.txt");
    auto first = Fetch(url);
    // Removes the file and its version key but not the finished request in memory, which is why
    // the next Fetch returns the same object without a hit.
    DownloadSystem::ClearCache(url);
    EXPECT_FALSE(DownloadSystem::HasCached(url));
    EXPECT_FALSE(Engine::PlayerPrefs::HasKey("Cache_" + Framework::Extension::ToMD5(url)));
    EXPECT_EQ(Fetch(url), first) << "the map still answers";
    EXPECT_EQ(Hits("/file.txt"), 1);
    DownloadSystem::Clear();
    // The old request is still held by first, so its address cannot be reused and different
    // pointers really mean a new request.
    EXPECT_NE(Fetch(url), first);
    EXPECT_EQ(Hits("/file.txt"), 2);

    Fetch(server.url("/image.png"));
    DownloadSystem::ClearAllCache();
    EXPECT_FALSE(DownloadSystem::HasCached(url));
    EXPECT_FALSE(DownloadSystem::HasCached(server.url("/image.png")));
    // The cache folder itself must survive, since is_empty throws when the path does not exist.
    EXPECT_TRUE(std::filesystem::is_empty(cache));
    for (const std::string& u : {url, server.url("/image.png")})
        EXPECT_FALSE(Engine::PlayerPrefs::HasKey("Cache_" + Framework::Extension::ToMD5(u))) << "the version keys go with the files";
}

TEST_F(DownloadSystemTest, ACachedTextureIsReadBackThroughFileAndDecodedOrLeavesTheCache) {
    const std::string url = server.url("/image.png");
    // Passing the type makes the request decode its bytes into a texture, from the network and
    // from the cache alike.
    const auto* texture = Engine::AssetType::Of<Engine::Texture>();
    auto fromNetwork = Fetch(url, 1, texture);
    ASSERT_NE(fromNetwork->texture(), nullptr);
    DownloadSystem::Clear();
    auto fromCache = Fetch(url, 1, texture);
    EXPECT_THAT(fromCache->url(), testing::StartsWith("file://"));
    ASSERT_NE(fromCache->texture(), nullptr);
    EXPECT_EQ(fromCache->texture()->width(), 2);
    // The image is one row high, so these checks do not depend on whether rows are counted from
    // the top or the bottom.
    EXPECT_EQ(fromCache->texture()->GetPixel(0, 0).r, 255);
    EXPECT_EQ(fromCache->texture()->GetPixel(1, 0).b, 255);
    EXPECT_EQ(Hits("/image.png"), 1);

    // Cut short on the disk: it fails once, then leaves the cache, and the network serves it again.
    std::string key;
    std::filesystem::path file;
    DownloadSystem::HasCached(url, key, file);
    // Leaves 20 of the 71 bytes. The file is still there and its key still says version 1, so the
    // cache offers it and the damage shows only on decoding.
    std::filesystem::resize_file(file, 20);
    DownloadSystem::Clear();
    auto damaged = Fetch(url, 1, texture);
    EXPECT_THAT(damaged->url(), testing::StartsWith("file://"));
    EXPECT_NE(damaged->error(), "");
    // The failed decode must have removed the entry; otherwise each later run would read the same
    // damaged file instead of asking the network.
    EXPECT_FALSE(DownloadSystem::HasCached(url, 1));
    DownloadSystem::Clear();
    ASSERT_NE(Fetch(url, 1, texture)->texture(), nullptr);
    EXPECT_EQ(Hits("/image.png"), 2);
}

TEST_F(DownloadSystemTest, FailuresReachTheCallersAndLeaveTheCacheAlone) {
    struct Case {
        const char* what;
        std::string url;
    };
    LocalHttpServer closed;
    closed.Start();
    const std::string nobody = closed.url("/file.txt");
    closed.Stop();   // the port is free now: nothing answers there
    // Announces 100 bytes but sends 50, so the status is 200 and only the length gives the failure
    // away.
    RawHttpServer shortBody("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n" + std::string(50, 'x'));
    for (const Case& c : {Case{"a server that fails", server.url("/broken")}, Case{"a server that is not there", nobody},
                          Case{"a body shorter than its announced length", shortBody.url("/file.txt")}}) {
        // Cleared for each case so that an error logged by an earlier one cannot satisfy the check
        // below.
        logs.clear();
        auto request = Fetch(c.url, 2);
        ASSERT_NE(request, nullptr) << c.what;
        EXPECT_NE(request->error(), "") << c.what;
        EXPECT_TRUE(Logged(request->error(), Engine::LogType::Error)) << c.what;
        EXPECT_FALSE(DownloadSystem::HasCached(c.url, 2)) << c.what;
        std::string key;
        std::filesystem::path file;
        DownloadSystem::HasCached(c.url, key, file);
        // Not even partial data may stay under the final name, and no version key may point to it.
        EXPECT_FALSE(std::filesystem::exists(file)) << c.what;
        EXPECT_FALSE(Engine::PlayerPrefs::HasKey(key)) << c.what;
    }
}

TEST_F(DownloadSystemTest, BadCallsAreReportedAndDoNothing) {
    // FAIL in the callback makes the test fail if a rejected call still reports to its caller.
    EXPECT_EQ(DownloadSystem::Download("", [](const std::shared_ptr<WebRequest>&) { FAIL(); }), nullptr);
    EXPECT_TRUE(Logged("Url is null.", Engine::LogType::Error));

    DownloadSystem::Init("");
    // The error counts below run on from here: 1 after Download, 2 after the first ClearAllCache,
    // 3 after the second.
    logs.clear();
    EXPECT_EQ(DownloadSystem::Download(server.url("/file.txt"), [](const std::shared_ptr<WebRequest>&) { FAIL(); }), nullptr);
    EXPECT_EQ(Errors(), 1) << "Download before Init";
    EXPECT_EQ(Hits("/file.txt"), 0);
    DownloadSystem::ClearAllCache();
    EXPECT_EQ(Errors(), 2) << "ClearAllCache without a cache folder";

    // A path that is set but does not exist is a different case from an empty one, and
    // ClearAllCache reports it as well.
    DownloadSystem::Init((folder.root() / "no-such-folder").string());
    DownloadSystem::ClearAllCache();
    EXPECT_EQ(Errors(), 3);
    DownloadSystem::Init(cache);
}

TEST_F(DownloadSystemTest, ACopyCutOffMidWriteIsNeverServed) {
    const std::string url = server.url("/file.txt");
    Fetch(url, 1);
    // A crash while the next version was written: the old key went first, the copy is partial.
    std::string key;
    std::filesystem::path file;
    DownloadSystem::HasCached(url, key, file);
    // The complete file of version 1 is still on disk, but without its key it no longer counts as
    // cached. Deleting the key before writing is what makes an interrupted write harmless.
    Engine::PlayerPrefs::DeleteKey(key);
    // The partial copy has a name of its own beside the final file, so it can never be taken for
    // the finished download.
    std::ofstream(file.string() + ".part1234", std::ios::binary) << "pay";
    EXPECT_FALSE(DownloadSystem::HasCached(url, 1));
    DownloadSystem::Clear();
    EXPECT_EQ(Fetch(url, 1)->url(), url) << "asked the network again";
    EXPECT_EQ(CachedText(url), "payload");

    // A write that fails (here: something in the way that cannot be replaced) stores no version.
    const std::string other = server.url("/file.txt?v=2");
    // The query string makes this another URL, with its own key and file, so the entry stored
    // above is not involved.
    DownloadSystem::HasCached(other, key, file);
    // Makes the cache file's own path a directory with something in it, so a downloaded file can
    // neither be written there nor be moved over it.
    std::filesystem::create_directories(file / "in-the-way");
    logs.clear();
    auto request = Fetch(other, 2);
    EXPECT_EQ(request->text(), "payload") << "the caller still gets the download";
    EXPECT_EQ(Errors(), 1);
    EXPECT_FALSE(DownloadSystem::HasCached(other, 2));
    // A key stored despite the failed write would promise a version that is not on disk.
    EXPECT_FALSE(Engine::PlayerPrefs::HasKey(key));
}

}  // namespace
