// The program's options as the command line gives them: the message server's address.
#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

TEST(CommandLineTest, ServerAddressesTakeBracketedIPv6AndRefuseWhatIsNoAddress) {
    struct Good {
        const char* text;
        const char* host;
        uint16_t port;
        bool ipv6;
    };
    // Brackets are stripped from the host and a zone such as %eth0 stays in it. The unbracketed
    // ::1:7000 is split at its last colon, giving host ::1 and port 7000. Ports 1 and 65535 are
    // the two ends of the accepted range.
    for (const Good& c : {Good{"127.0.0.1:7000", "127.0.0.1", 7000, false}, Good{"localhost:1", "localhost", 1, false},
                          Good{"[::1]:7000", "::1", 7000, true}, Good{"[fe80::1%eth0]:65535", "fe80::1%eth0", 65535, true},
                          Good{"::1:7000", "::1", 7000, true}}) {
        const App::CommandLine line = App::CommandLine::Parse({"--server", c.text});
        // Fatal, unlike the checks below, because they read through line.server.
        ASSERT_TRUE(line.server) << c.text;
        EXPECT_EQ(line.server->host, c.host) << c.text;
        EXPECT_EQ(line.server->port, c.port) << c.text;
        EXPECT_EQ(line.server->ipv6, c.ipv6) << c.text;
    }
    struct Bad {
        const char* text;
        const char* says;
    };
    // Each text is only a part of the expected message. [::1]: has a well-formed host, so its
    // complaint is about the missing number and not the HOST:PORT form.
    for (const Bad& c : {Bad{"nowhere", "expected HOST:PORT or [IPv6 address]:PORT"}, Bad{":7000", "expected HOST:PORT"},
                         Bad{"[::1]", "expected HOST:PORT"}, Bad{"[::1]7000", "expected HOST:PORT"}, Bad{"[]:7000", "expected HOST:PORT"},
                         Bad{"[::1:7000", "expected HOST:PORT"}, Bad{"[[]:2", "expected HOST:PORT"},
                         Bad{"[[::1]]:7000", "expected HOST:PORT"}, Bad{"a]b:7000", "expected HOST:PORT"},
                         Bad{"[localhost]:7000", "expected HOST:PORT"}, Bad{"host:70000", "expected a port from 1 to 65535, got 70000"},
                         Bad{"host:0", "expected a port from 1 to 65535, got 0"}, Bad{"[::1]:", "expected a number"}}) {
        try {
            App::CommandLine::Parse({"--server", c.text});
            // Reached only when Parse returns without throwing; it records the failure and lets
            // the remaining cases run.
            ADD_FAILURE() << c.text << " was taken";
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << c.text << ": " << e.what();
        }
    }
}

}  // namespace
