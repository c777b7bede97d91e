// bundle-fetch and bundle-serve as a user runs them: against a real web server on loopback, with a
// bundle set whole, damaged or never answered, and with values they must refuse.
#include "tests/platform/assets/BundleFiles.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/RunCommand.h"

#include "platform/assets/AssetBundle.h"
#include "platform/assets/AssetBundleManifest.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

using namespace Testing;

namespace {

// The set "Linux": its manifest and a.bundle with one text asset, under <site>/Linux/.
std::string WriteSet(const BundleFolder& folder, bool damaged) {
    // a.bundle depends on nothing, so the manifest and this one bundle make the whole set.
    const auto manifest = Engine::AssetBundleManifest::FromDependencies({{"a.bundle", {}, {}}});
    // The bundle that carries the manifest has the same name as its folder, which is why the path
    // says Linux twice. The tests pass that name to bundle-fetch after the folder's URL.
    folder.Write("Linux", {{Engine::AssetBundle::MANIFEST_NAME, "AssetBundleManifest.json", Engine::AssetBundle::MANIFEST_NAME, manifest->ToJson()}},
                 "site/Linux/Linux");
    const std::string bundle = folder.Write("a.bundle", {{"a", "a.txt", "TextAsset", std::string(4000, 'a')}}, "site/Linux/a.bundle");
    if (damaged) {
        std::string bytes = BundleFolder::Read(bundle);
        // The search finds the entry's name in the raw bytes; adding 5 steps over its five
        // characters, and 2 more lands in the data behind it. XOR with 0x55 changes the byte
        // whatever it was, and the file keeps its length.
        bytes[bytes.find("a.txt") + 5 + 2] ^= 0x55;   // inside the entry's compressed data: its check fails on reading
        folder.WriteRaw("site/Linux/a.bundle", bytes);
    }
    // The site folder is returned, not the set's own, so that a server mounted there answers for
    // /Linux and what lies under it.
    return (folder.root() / "site").string();
}

// RunCommand reads standard output, so the error stream is joined to it and the tests find a
// message on either.
CommandResult Fetch(const std::string& arguments) { return RunCommand(std::string(BH_BUNDLE_FETCH) + " " + arguments + " 2>&1"); }

TEST(BundlePrograms, FetchSaysWhetherTheWholeSetLoaded) {
    for (const bool damaged : {false, true}) {
        BundleFolder folder;
        LocalHttpServer http;
        // WriteSet runs before the mount is made, which matters because httplib refuses to mount a
        // folder that does not exist.
        ASSERT_TRUE(http.server().set_mount_point("/", WriteSet(folder, damaged)));
        http.Start();
        const std::string cache = (folder.root() / "cache").string();
        // The arguments are the set's URL, its name, the cache folder and the version. The cache
        // lies inside this pass's own folder.
        const CommandResult run = Fetch(http.url("/Linux") + " Linux " + cache + " 3");
        if (!damaged) {
            EXPECT_EQ(run.exitCode, 0) << run.output;
            EXPECT_NE(run.output.find("  a.bundle: a (TextAsset)"), std::string::npos) << run.output;
            EXPECT_EQ(run.output.find("error"), std::string::npos) << run.output;
        } else {
            EXPECT_EQ(run.exitCode, 1) << run.output;
            EXPECT_NE(run.output.find("bundle-fetch: 1 error on the way (above): the bundle set is not whole"), std::string::npos) << run.output;
        }
    }
}

TEST(BundlePrograms, FetchWaitsInRealTimeAndGivesUpSayingSo) {
    // A server that takes the connection and never answers.
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof at;
    // Port 0 in the zeroed address lets the system choose a free port, which getsockname reads
    // back below.
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&at), sizeof at), 0);
    // Listening is enough for the system to complete connections by itself. With no accept, the
    // program connects and then waits for an answer.
    ASSERT_EQ(::listen(listener, 4), 0);
    ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&at), &size), 0);
    BundleFolder folder;
    const auto started = std::chrono::steady_clock::now();
    const CommandResult run = Fetch("--timeout 1 http://127.0.0.1:" + std::to_string(ntohs(at.sin_port)) + "/Linux Linux " +
                                    (folder.root() / "cache").string());
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::seconds(1)) << "it waited the second it was given";
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find("bundle-fetch: gave up after 1 s waiting for the bundle set (--timeout)"), std::string::npos) << run.output;
    ::close(listener);
}

TEST(BundlePrograms, ValuesOutOfRangeAreRefusedWithTheirOption) {
    struct Case {
        std::string command;
        const char* says;
    } cases[] = {
        {std::string(BH_BUNDLE_SERVE) + " . 70000", "bundle-serve: PORT: expected a whole number from 0 to 65535, got \"70000\""},
        {std::string(BH_BUNDLE_SERVE) + " . http", "bundle-serve: PORT: expected a whole number from 0 to 65535, got \"http\""},
        {std::string(BH_BUNDLE_FETCH) + " --timeout nan http://127.0.0.1:9/Linux Linux /tmp/x", "--timeout: expected seconds from 1 to 86400, got \"nan\""},
        {std::string(BH_BUNDLE_FETCH) + " http://127.0.0.1:9/Linux Linux /tmp/x 1x", "VERSION: expected a whole number"},
    };
    for (const Case& c : cases) {
        // Bounded, should one take the value and serve: the test must end either way.
        const CommandResult run = RunCommand("timeout 10 " + c.command + " 2>&1");
        // A refused value exits with 2, apart from the 1 of a fetch that failed. A program stopped
        // by timeout would give 124, so one that went on serving fails here too.
        EXPECT_EQ(run.exitCode, 2) << c.command << "\n" << run.output;
        EXPECT_NE(run.output.find(c.says), std::string::npos) << c.command << "\n" << run.output;
    }
}

}  // namespace
