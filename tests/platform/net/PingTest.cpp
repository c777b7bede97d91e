// The ICMP echo: what it reports with and without a datagram ping socket, and for addresses it
// cannot take. Whether this machine lets us open such a socket decides which answer is right.
#include "tests/support/EngineTest.h"

#include "platform/net/Ping.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

using namespace Engine;
using namespace std::chrono_literals;

namespace {

bool PingSocketAllowed() {
    const int fd = ::socket(AF_INET, SOCK_DGRAM, IPPROTO_ICMP);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

class PingTest : public Testing::EngineTest {
protected:
    bool Finish(Ping& p) {
        const auto end = std::chrono::steady_clock::now() + 5s;
        while (!p.isDone() && std::chrono::steady_clock::now() < end) {
            Step();
            std::this_thread::sleep_for(1ms);
        }
        return p.isDone();
    }
};

TEST_F(PingTest, LoopbackAnswersWhenThePingSocketIsAllowed) {
    auto ping = Ping::Start("127.0.0.1", 2.f);
    EXPECT_EQ(ping->ip(), "127.0.0.1");
    ASSERT_TRUE(Finish(*ping));
    if (PingSocketAllowed()) {
        EXPECT_GE(ping->time(), 0);
        EXPECT_LT(ping->time(), 1000);
    } else {
        EXPECT_EQ(ping->time(), -1);   // refused: done at once, no reply
    }
    EXPECT_EQ(Ping::activeCount(), 0u);
}

TEST_F(PingTest, AddressesItCannotTakeEndAtOnceWithNoReply) {
    for (const char* address : {"localhost", "", "300.1.2.3", "::1::"}) {
        auto ping = Ping::Start(address);
        EXPECT_TRUE(ping->isDone()) << address;
        EXPECT_EQ(ping->time(), -1) << address;
    }
}

}  // namespace
