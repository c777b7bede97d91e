#include "tests/e2e/ProgramRun.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <string>

#include <signal.h>

namespace Testing {
namespace {

TEST(ShowcaseRun, DownloadsTheBuiltBundlesAndOpensThem) {
    ProgramRun run;
    ASSERT_EQ(run.Run("--showcase --headless --frames 120"), 0) << run.output;
    EXPECT_NE(run.output.find("showcase: 5 bundles in the cache from file://"), std::string::npos) << run.output;
    // The scene runs on after a failed download, as the next test shows, so exit code 0 alone
    // would not prove the bundles opened.
    EXPECT_EQ(run.output.find("can't"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("Error"), std::string::npos) << run.output;
}

TEST(ShowcaseRun, AnAssetUrlWithoutBundlesIsReportedAndTheSceneRunsOn) {
    ProgramRun run;
    ASSERT_EQ(run.Run("--showcase --headless --frames 60 --asset-url file:///nonexistent/bundles"), 0) << run.output;
    EXPECT_NE(run.output.find("BundleSetFetch: file:///nonexistent/bundles/Linux could not be downloaded"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("ran 60 frames headless"), std::string::npos) << run.output;
}

TEST(ShowcaseRun, ConnectsToAMessageServerAndHearsItsAnswers) {
    struct Case {
        const char* host;     // where the server listens
        const char* address;  // how --server names it, before the port
    };
    // An IPv6 address goes in brackets, so that its own colons can be told from the one before the
    // port.
    for (const Case& c : {Case{"127.0.0.1", "127.0.0.1:"}, Case{"::1", "[::1]:"}}) {
        // A message server on loopback that answers the greeting (message 1) and stops by itself.
        // Its process id comes first, so the test stops it when done.
        FILE* server = popen((std::string("echo $$; exec ") + BH_NETSERVER + " --host " + c.host + " --port 0 --rule 1=1 --for 60").c_str(), "r");
        ASSERT_NE(server, nullptr);
        struct Stop {   // the server goes when the test does, whichever check ends it
            FILE* pipe;
            pid_t pid = 0;
            ~Stop() {
                // pclose waits for the child to end, so the signal has to come first. While pid is
                // still 0 nothing is sent, because kill(0, ...) would signal the test's own
                // process group.
                if (pid > 0) kill(pid, SIGTERM);
                pclose(pipe);
            }
        } stop{server};
        char line[128] = {};
        ASSERT_NE(std::fgets(line, sizeof line, server), nullptr);
        // The shell prints its id and then execs the server, which keeps that id, so the signal
        // reaches the server itself.
        const pid_t pid = static_cast<pid_t>(std::atoi(line));
        ASSERT_GT(pid, 0);
        stop.pid = pid;
        ASSERT_NE(std::fgets(line, sizeof line, server), nullptr);
        // Port 0 lets the system pick a free port, so the real one is known only from the server's
        // second line.
        int port = 0;
        ASSERT_EQ(std::sscanf(line, "listening on %d", &port), 1) << line;
        ProgramRun run;
        ASSERT_EQ(run.Run("--showcase --headless --frames 300 --server " + std::string(c.address) + std::to_string(port)), 0) << run.output;
        EXPECT_NE(run.output.find("showcase: connected to the message server"), std::string::npos) << c.address << "\n" << run.output;
        EXPECT_EQ(run.output.find("Can't find out network message callback"), std::string::npos) << run.output;
        EXPECT_EQ(run.output.find("[Error]"), std::string::npos) << run.output;
    }
}

TEST(ShowcaseRun, ServerOptionWantsHostAndPort) {
    ProgramRun run;
    EXPECT_EQ(run.Run("--showcase --headless --server nowhere"), 2);
    EXPECT_NE(run.output.find("--server: expected HOST:PORT"), std::string::npos) << run.output;
}

}  // namespace
}  // namespace Testing
