// A connection whose peer keeps closing it while the main thread sends and checks as fast as it
// can: the completion thread's Disconnect races Send and OnUpdate. Run under tsan in CI.
#include "tests/support/EngineTest.h"

#include "framework/core/Core.h"
#include "framework/network/NetworkServer.h"
#include "tools/netserver/MessageServer.h"

#include <chrono>
#include <thread>

using namespace Framework;
using namespace std::chrono_literals;

namespace {

class Ping : public NetworkMessage {
protected:
    void OnEncode() override {
        buffer().Clear();
        buffer().Push(Value(int64_t{42}));
    }
};

class NetworkServerStress : public Testing::EngineTest {};

TEST_F(NetworkServerStress, PeerClosesWhileTheMainThreadSends) {
    Core::instance();
    Tools::MessageServer::Options o;
    Tools::MessageServer::AddRule(o, "1");
    o.closeAfter = 5;
    Tools::MessageServer peer(o);
    peer.Start();

    auto client = NetworkServer::Create("stress", 512, 0.f);
    client->Register<Ping>(1, "Ping");
    int connects = 0, disconnects = 0, received = 0;
    client->onConnect += [&](bool ok, const std::string&) { connects += ok; };
    client->onDisconnect += [&](const std::string&) { ++disconnects; };
    client->onReceive += [&](const NetworkServer::MessagePtr&) { ++received; };

    constexpr int kRounds = 40;
    const auto end = std::chrono::steady_clock::now() + 30s;
    for (int round = 0; round < kRounds && std::chrono::steady_clock::now() < end; ++round) {
        const int before = disconnects;
        client->Connect("127.0.0.1", peer.port(), false);
        while (disconnects == before && std::chrono::steady_clock::now() < end) {
            if (client->isConnected()) client->Send(client->GetMessage(1));   // races the peer's close
            client->OnUpdate();
            Step();
        }
    }
    EXPECT_EQ(connects, kRounds);
    EXPECT_EQ(disconnects, kRounds);
    EXPECT_GE(received, kRounds);
    client->OnDestroy();
    Step();
}

}  // namespace
