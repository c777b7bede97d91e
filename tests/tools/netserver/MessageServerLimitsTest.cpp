// The message server's limits against peers that misbehave on raw sockets: one that never reads
// its answers, too many at once, one that says nothing. Real sockets and real time: every wait is
// for a state, bounded by a deadline.
#include "framework/network/NetworkCipher.h"
#include "framework/network/NetworkSettings.h"
#include "tools/netserver/MessageServer.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace {

// A client socket that frames and enciphers what it sends as a connection would, and reads only
// when told to. Its receive buffer is small, so what it does not read stays on the server.
class RawPeer {
public:
    explicit RawPeer(uint16_t port) : m_Key(Framework::NetworkSettings::DEFAULT_KEY) {
        m_Socket = ::socket(AF_INET, SOCK_STREAM, 0);
        const int small = 16 * 1024;
        ::setsockopt(m_Socket, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(port);
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        m_Connected = ::connect(m_Socket, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0;
        ::fcntl(m_Socket, F_SETFL, ::fcntl(m_Socket, F_GETFL) | O_NONBLOCK);
    }
    ~RawPeer() { ::close(m_Socket); }
    bool connected() const { return m_Connected; }

    // Frames of `body` bytes under identifier 1 for as long as the socket takes them (or up to
    // `most` bytes); the bytes it took.
    size_t SendWhileTaken(size_t body, size_t most) {
        const auto patience = 300ms;   // no progress for this long: the server has stopped reading
        auto lastProgress = std::chrono::steady_clock::now();
        size_t sent = 0;
        while (sent < most && std::chrono::steady_clock::now() - lastProgress < patience) {
            if (m_Pending.empty()) m_Pending = Framework::NetworkCipher::EncodeFrame(1, std::vector<uint8_t>(body, 7), m_Key);
            const ssize_t n = ::send(m_Socket, m_Pending.data(), m_Pending.size(), MSG_NOSIGNAL);
            if (n > 0) {
                m_Pending.erase(m_Pending.begin(), m_Pending.begin() + n);
                sent += static_cast<size_t>(n);
                lastProgress = std::chrono::steady_clock::now();
            } else {
                std::this_thread::sleep_for(1ms);
            }
        }
        return sent;
    }
    // Reads until `bytes` have come or nothing more comes for a while; what came.
    size_t Read(size_t bytes) {
        std::vector<uint8_t> buffer(64 * 1024);
        size_t got = 0;
        auto lastProgress = std::chrono::steady_clock::now();
        while (got < bytes && std::chrono::steady_clock::now() - lastProgress < 2s) {
            const ssize_t n = ::recv(m_Socket, buffer.data(), buffer.size(), 0);
            if (n > 0) {
                got += static_cast<size_t>(n);
                lastProgress = std::chrono::steady_clock::now();
            } else if (n == 0) {
                break;
            } else {
                std::this_thread::sleep_for(1ms);
            }
        }
        return got;
    }
    // True once the server has closed its side (a read of 0 bytes), within `limit`.
    bool ClosedByServer(std::chrono::milliseconds limit = 3s) {
        const auto end = std::chrono::steady_clock::now() + limit;
        char buffer[4096];
        while (std::chrono::steady_clock::now() < end) {
            const ssize_t n = ::recv(m_Socket, buffer, sizeof buffer, 0);
            if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) return true;
            if (n < 0) std::this_thread::sleep_for(1ms);
        }
        return false;
    }

private:
    int m_Socket = -1;
    bool m_Connected = false;
    Framework::NetworkCipher::Key m_Key;
    std::vector<uint8_t> m_Pending;   // the rest of a frame the socket did not take yet
};

bool Within(std::chrono::milliseconds limit, const std::function<bool()>& holds) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!holds()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

Tools::MessageServer::Options WithRules(std::initializer_list<const char*> rules) {
    Tools::MessageServer::Options o;
    for (const char* r : rules) Tools::MessageServer::AddRule(o, r);
    o.idleSeconds = 0;
    return o;
}

TEST(MessageServerLimits, APeerThatTakesNoAnswersIsReadNoMoreAndLosesNothingWhenItReads) {
    auto options = WithRules({"1"});   // echo
    options.maxQueuedBytes = 256 * 1024;
    Tools::MessageServer server(options);
    server.Start();
    RawPeer peer(server.port());
    ASSERT_TRUE(peer.connected());
    const size_t frame = 8 + 1024;
    const size_t sent = peer.SendWhileTaken(1024, 64u << 20);
    // The server read until the answers waiting passed the limit (plus one read's worth), then
    // stopped: the rest waits in the sockets, and the peer cannot send more.
    EXPECT_LT(sent, 64u << 20) << "the server went on reading";
    EXPECT_LE(server.stats().queued, static_cast<int64_t>(options.maxQueuedBytes + 128 * 1024));
    EXPECT_EQ(server.stats().dropped, 0);
    // Once the peer reads, every whole frame it sent is answered.
    const size_t whole = sent / frame * frame;
    EXPECT_EQ(peer.Read(whole), whole);
    EXPECT_TRUE(Within(2s, [&] { return server.stats().queued == 0; }));
    EXPECT_EQ(server.stats().frames, static_cast<int64_t>(sent / frame));
}

TEST(MessageServerLimits, AnAnswerLongerThanTheLimitReachesAPeerThatReads) {
    auto options = WithRules({"1"});   // echo
    options.maxQueuedBytes = 64 * 1024;
    Tools::MessageServer server(options);
    server.Start();
    RawPeer peer(server.port());
    ASSERT_TRUE(peer.connected());
    const size_t frame = 8 + 1024 * 1024;   // a frame the server takes, 16 times the limit
    for (int round = 0; round < 2; ++round) {
        ASSERT_EQ(peer.SendWhileTaken(frame - 8, frame), frame);
        EXPECT_EQ(peer.Read(frame), frame) << "round " << round;
    }
    EXPECT_EQ(server.stats().dropped, 0);
    EXPECT_EQ(server.stats().frames, 2);
}

TEST(MessageServerLimits, APeerThatTakesNoBroadcastsIsDropped) {
    auto options = WithRules({"b:1"});
    options.maxQueuedBytes = 64 * 1024;
    Tools::MessageServer server(options);
    server.Start();
    RawPeer deaf(server.port());
    RawPeer talker(server.port());
    ASSERT_TRUE(Within(2s, [&] { return server.stats().clients == 2; }));
    // The talker reads its own share; the deaf one's share piles up past twice the limit.
    for (int round = 0; round < 200 && server.stats().dropped == 0; ++round) {
        const size_t sent = talker.SendWhileTaken(8 * 1024, 8 * (8 + 8 * 1024));
        talker.Read(sent);
    }
    EXPECT_EQ(server.stats().dropped, 1);
    EXPECT_TRUE(deaf.ClosedByServer());
    EXPECT_EQ(server.stats().clients, 1) << "the talker stays";
}

TEST(MessageServerLimits, ClientsPastTheMostAndSilentOnesAreClosed) {
    auto options = WithRules({"1"});
    options.maxClients = 2;
    Tools::MessageServer server(options);
    server.Start();
    RawPeer first(server.port()), second(server.port());
    ASSERT_TRUE(Within(2s, [&] { return server.stats().clients == 2; }));
    RawPeer third(server.port());
    EXPECT_TRUE(third.ClosedByServer());
    EXPECT_FALSE(first.ClosedByServer(100ms));
    EXPECT_EQ(server.stats().clients, 2);
    EXPECT_EQ(server.stats().dropped, 1);

    auto quiet = WithRules({"1"});
    quiet.idleSeconds = 0.2;
    Tools::MessageServer idle(quiet);
    idle.Start();
    RawPeer silent(idle.port()), talking(idle.port());
    for (int i = 0; i < 8; ++i) {   // 0.4 s in all, a frame every 50 ms
        talking.SendWhileTaken(16, 24);
        std::this_thread::sleep_for(50ms);
    }
    EXPECT_TRUE(silent.ClosedByServer());
    EXPECT_FALSE(talking.ClosedByServer(50ms)) << "one that talks stays";
    EXPECT_EQ(idle.stats().dropped, 1);
}

}  // namespace
