// The probe program against our message server: the JSON lines it prints and its exit codes.
#include "tests/support/RefusedPort.h"
#include "tests/support/RunCommand.h"
#include "tools/netserver/MessageServer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

struct ProbeRun {
    std::vector<std::string> lines;
    int exitCode = -1;
};

// Runs the probe through the shell with its error stream dropped, so lines holds standard output
// alone.
ProbeRun Probe(const std::string& args) {
    const Testing::CommandResult result = Testing::RunCommand(std::string(BH_NETPROBE) + " " + args + " 2>/dev/null");
    ProbeRun run;
    run.exitCode = result.exitCode;
    // Whole lines only: a line the program did not end is not one it printed.
    for (size_t start = 0, end; (end = result.output.find('\n', start)) != std::string::npos; start = end + 1)
        run.lines.push_back(result.output.substr(start, end - start));
    return run;
}

TEST(Netprobe, TalksToOurServerAndReportsEveryEventInOrder) {
    Tools::MessageServer::Options o;
    o.settings.key = Tools::MessageServer::ParseKey("0123456789abcdef");
    Tools::MessageServer::AddRule(o, "1=2");
    Tools::MessageServer::AddRule(o, "1=3:empty");
    // Closing after one answered message produces the disconnect event, which has to come after
    // both answers.
    o.closeAfter = 1;
    Tools::MessageServer server(o);
    server.Start();
    const ProbeRun run = Probe("--host 127.0.0.1 --port " + std::to_string(server.port()) + " --key 0123456789abcdef --timeout 60");
    EXPECT_EQ(run.exitCode, 0);
    // One connect, two receives, one disconnect and the closing stats make five.
    ASSERT_EQ(run.lines.size(), 5u);
    EXPECT_EQ(run.lines[0], R"({"event": "connect", "ok": true, "reason": ""})");
    // The probe's own values come back under id 2. The integer 9223372036854775813 is 6 above the
    // largest signed 64-bit value, so it survives only if it is carried as unsigned.
    EXPECT_EQ(run.lines[1], R"({"event": "receive", "id": 2, "values": [123456789, "héllo wörld", 1.5, true, [1, -2, 3], )"
                            R"(9223372036854775813, -0.25, "Ω", 100, 65535, ["a", "", "漢字"]]})");
    EXPECT_EQ(run.lines[2], R"({"event": "receive", "id": 3, "values": []})");
    EXPECT_EQ(run.lines[3], R"({"event": "disconnect", "reason": "probe socket is disconnected."})");
    // 8 + 68 bytes out; the same 68-byte body back, then an empty one.
    EXPECT_THAT(run.lines[4], ::testing::StartsWith(R"({"event": "stats", "sendBytes": 76, "receiveBytes": 68, "ping": )"));
}

TEST(Netprobe, AWrongKeyIsABrokenStreamToTheServer) {
    Tools::MessageServer::Options o;
    Tools::MessageServer::AddRule(o, "1=2");
    Tools::MessageServer server(o);
    server.Start();
    const ProbeRun run = Probe("--host 127.0.0.1 --port " + std::to_string(server.port()) + " --key 0000000000000000 --timeout 60");
    // The connection itself was made, so the code is 0 although the stream broke afterwards; the
    // refused port in the next test gives 1.
    EXPECT_EQ(run.exitCode, 0);
    ASSERT_GE(run.lines.size(), 3u);
    // The disconnect directly follows the connect, with no receive line between them, because the
    // server rejects the frame instead of answering it.
    EXPECT_EQ(run.lines[1], R"({"event": "disconnect", "reason": "probe socket is disconnected."})");
    EXPECT_EQ(server.stats().rejected, 1);
}

TEST(Netprobe, ExitsWithOneWhenTheConnectionFails) {
    const Testing::RefusedPort refused;
    ASSERT_NE(refused.port(), 0);
    const ProbeRun run = Probe("--host 127.0.0.1 --port " + std::to_string(refused.port()) + " --key 4272696467654864");
    EXPECT_EQ(run.exitCode, 1);
    // A failed connect and the closing stats. There was no link to lose, so no disconnect line
    // appears.
    ASSERT_EQ(run.lines.size(), 2u);
    EXPECT_EQ(run.lines[0], R"({"event": "connect", "ok": false, "reason": "Connection refused"})");
    EXPECT_EQ(run.lines[1], R"({"event": "stats", "sendBytes": 0, "receiveBytes": 0, "ping": 0})");
    EXPECT_EQ(Probe("--port 1").exitCode, 2);   // no host: usage
}

}  // namespace
