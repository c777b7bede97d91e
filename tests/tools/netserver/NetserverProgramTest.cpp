// The server's and the probe's command lines: values out of range are refused with their option,
// never wrapped into another port or identifier, never read as "serve for no time at all".
#include "tests/support/RunCommand.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(NetserverProgram, ValuesOutOfRangeAreRefusedWithTheirOption) {
    const std::string server = BH_NETSERVER, probe = BH_NETPROBE;
    struct Case {
        std::string command;
        const char* says;
    } cases[] = {
        {server + " --port 70000", "--port: expected a whole number from 0 to 65535, got \"70000\""},
        {server + " --port -1", "--port: expected a whole number from 0 to 65535, got \"-1\""},
        {server + " --rule 99999", "identifiers from 1 to 32767, not \"99999\""},
        {server + " --rule 1=0", "identifiers from 1 to 32767, not \"1=0\""},
        {server + " --stats 40000", "--stats: expected a whole number from 1 to 32767, got \"40000\""},
        {server + " --for nan", "--for: expected seconds from 0 to 31536000, got \"nan\""},
        {server + " --for -5", "--for: expected seconds from 0 to 31536000, got \"-5\""},
        {server + " --idle inf", "--idle: expected seconds from 0 to 31536000, got \"inf\""},
        {server + " --max-clients 0", "--max-clients: expected a whole number from 1 to 100000, got \"0\""},
        {server + " --max-frame 10MB", "--max-frame: expected a whole number from 0 to 2147483647, got \"10MB\""},
        {server + " --host 10.1.2.3", "netserver: only loopback addresses (127.0.0.1, ::1) are served\n"},
        {probe + " --host 127.0.0.1 --port 70000", "--port: expected a whole number from 1 to 65535, got \"70000\""},
        {probe + " --host 127.0.0.1 --port 1 --timeout nan", "--timeout: expected seconds from 0 to 86400, got \"nan\""},
    };
    for (const Case& c : cases) {
        // Bounded, should one take the value and serve: the test must end either way.
        const Testing::CommandResult run = Testing::RunCommand("timeout 10 " + c.command + " --for 1 2>&1");
        EXPECT_EQ(run.exitCode, 2) << c.command << "\n" << run.output;
        EXPECT_NE(run.output.find(c.says), std::string::npos) << c.command << "\n" << run.output;
        EXPECT_EQ(run.output.find("netserver: netserver:"), std::string::npos) << c.command << ": the program named twice\n" << run.output;
    }
}

}  // namespace
