// NetworkServer against our message server over loopback: connecting, sending and receiving
// typed bodies, traffic counts, failures, reconnection, the peer closing, broadcast and the ping
// timer. Real sockets and real time: every wait is for an event, bounded by a deadline.
#include "tests/support/RefusedPort.h"
#include "tests/support/EngineTest.h"

#include "framework/core/Core.h"
#include "framework/network/NetworkCipher.h"
#include "framework/network/NetworkModule.h"
#include "framework/network/NetworkServer.h"
#include "framework/network/NetworkSystem.h"
#include "platform/host/Engine.h"
#include "platform/host/HeadlessHost.h"
#include "platform/net/Ping.h"
#include "tools/netserver/MessageServer.h"

#include <gmock/gmock.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <stdexcept>
#include <thread>

using namespace Framework;
using namespace std::chrono_literals;
using ::testing::ElementsAre;

namespace {

// An int and a text.
class Note : public NetworkMessage {
public:
    int32_t number = 0;
    std::string text;

protected:
    // The buffer is cleared first so that encoding the same message again does not append to the
    // earlier bytes. The order of the pushes is the wire format: OnDecode has to pop in the same
    // order and with the same kinds.
    void OnEncode() override {
        buffer().Clear();
        buffer().Push(Value(number));
        buffer().Push(Value(text));
    }
    void OnDecode() override {
        number = buffer().Pop(ValueKind::Int32).Get<int32_t>();
        text = buffer().Pop(ValueKind::String).Get<std::string>();
    }
};


// A peer on a raw socket doing what a test scripts with each connection it accepts; without a
// script it accepts nothing (the system still completes connects to it, and nothing reads them).
class ScriptedPeer {
public:
    explicit ScriptedPeer(std::function<void(int socket)> script = {}) {
        m_Listener = ::socket(AF_INET, SOCK_STREAM, 0);
        // Set on the listener before it listens, because accepted sockets take their receive
        // buffer size from it.
        const int small = 4096;   // what is sent and not read fills it at once
        ::setsockopt(m_Listener, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof at;
        // The address is zeroed, so its port is 0 and the system picks a free one; getsockname
        // then writes the real port back into it.
        if (::bind(m_Listener, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0 || ::listen(m_Listener, 4) != 0 ||
            ::getsockname(m_Listener, reinterpret_cast<sockaddr*>(&at), &size) != 0)
            throw std::runtime_error("ScriptedPeer: cannot listen on 127.0.0.1");
        m_Port = ntohs(at.sin_port);
        // Without a script no thread is started, and the destructor relies on that when it asks
        // whether there is one to join.
        if (!script) return;
        m_Thread = std::thread([this, script = std::move(script)] {
            // Connections are served one after another on this thread: the next is accepted once
            // the script has returned and its socket is closed. A negative result from accept ends
            // the loop, and with it the thread.
            for (int client; (client = ::accept(m_Listener, nullptr, nullptr)) >= 0;) {
                script(client);
                ::close(client);
            }
        });
    }
    ~ScriptedPeer() {
        ::shutdown(m_Listener, SHUT_RDWR);   // ends the accepting
        // A script still running is waited for, so a script must end by itself. The listener is
        // closed after the join because the thread uses it until then.
        if (m_Thread.joinable()) m_Thread.join();
        ::close(m_Listener);
    }
    int port() const { return m_Port; }

private:
    int m_Listener = -1;
    int m_Port = 0;
    std::thread m_Thread;
};

class LoopbackTest : public Testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Core::instance();
    }
    void TearDown() override {
        // Clients go before the peer, so that its end does not reach them as a disconnect. The
        // handlers set in MakeClient point at Client objects owned by the test body, which has
        // returned by now, so closing here has to stay silent.
        for (auto& c : clients) c->OnDestroy();
        clients.clear();
        peer.reset();
        EngineTest::TearDown();
    }

    // The parameter host is the address to listen on and hides the fixture's headless host of the
    // same name. A closeAfter of 0 leaves connections open; the closing test passes 1 and gets one
    // answer before the close.
    void StartPeer(std::vector<std::string> rules, int closeAfter = 0, std::string host = "127.0.0.1") {
        Tools::MessageServer::Options o;
        o.host = std::move(host);
        for (const auto& r : rules) Tools::MessageServer::AddRule(o, r);
        o.closeAfter = closeAfter;
        peer = std::make_unique<Tools::MessageServer>(o);
        peer->Start();
    }

    // A client whose events are recorded.
    struct Client {
        std::shared_ptr<NetworkServer> server;
        // Each connect is kept as "ok:" or "failed:" followed by the reason, so a plain success is
        // exactly "ok:".
        std::vector<std::string> connects, disconnects;
        // Holds the received messages that are Notes, while ids takes the id of each message. With
        // the three ids registered here the two lists run in step.
        std::vector<std::shared_ptr<Note>> notes;
        std::vector<int16_t> ids;
        std::vector<int32_t> pings;
    };
    std::shared_ptr<Client> MakeClient(const std::string& name, float pingTime = 0.f, NetworkSettings settings = {}) {
        auto c = std::make_shared<Client>();
        c->server = NetworkServer::Create(name, 4096, pingTime, settings);
        // Three ids share one type, so whatever the peer answers can be read as a Note, and the id
        // tells which answer it was.
        c->server->Register<Note>(1, "Note");
        c->server->Register<Note>(2, "Answer");
        c->server->Register<Note>(3, "Empty");
        // The handlers take a plain pointer because a shared one would make a cycle: the Client
        // owns the server, and the server owns the handlers. The test must therefore hold the
        // Client for as long as its server can raise events.
        Client* raw = c.get();
        c->server->onConnect += [raw](bool ok, const std::string& why) { raw->connects.push_back((ok ? "ok:" : "failed:") + why); };
        c->server->onDisconnect += [raw](const std::string& why) { raw->disconnects.push_back(why); };
        c->server->onReceive += [raw](const NetworkServer::MessagePtr& m) {
            raw->ids.push_back(m->id());
            if (auto n = std::dynamic_pointer_cast<Note>(m)) raw->notes.push_back(n);
        };
        c->server->onPing += [raw](int32_t ms) { raw->pings.push_back(ms); };
        // Until updates the servers in this list and TearDown destroys them. A client left out of
        // it would get no OnUpdate from the fixture.
        clients.push_back(c->server);
        return c;
    }
    std::shared_ptr<Note> MakeNote(NetworkServer& s, int16_t id, int32_t number, std::string text) {
        // The static cast holds because MakeClient registers Note for ids 1, 2 and 3; use no other
        // id here.
        auto n = std::static_pointer_cast<Note>(s.GetMessage(id));
        n->number = number;
        n->text = std::move(text);
        return n;
    }
    // Steps frames in real time until `done` holds.
    bool Until(const std::function<bool()>& done, std::chrono::milliseconds limit = 5s) {
        const auto end = std::chrono::steady_clock::now() + limit;
        // The condition is tested before the first frame, so one that already holds returns true
        // without stepping. It is also tested before the deadline, so an event that arrives in the
        // last frame still counts.
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            Step();
            // These servers come from NetworkServer::Create and not from NetworkSystem::Add, so
            // the fixture updates them itself. RunFor steps the engine alone and skips this.
            for (auto& c : clients) c->OnUpdate();
            // Gives the sockets real time to work. A frame advances game time by a fixed 1/60 s
            // however short this pause is, so game time runs ahead of the clock here.
            std::this_thread::sleep_for(1ms);
        }
        return true;
    }
    bool Connect(Client& c, const std::string& host = "127.0.0.1", bool v6 = false) {
        // Counting first makes a reconnection wait for its own event; otherwise the "ok:" of an
        // earlier connect would satisfy the wait at once.
        const size_t before = c.connects.size();
        c.server->Connect(host, peer->port(), v6);
        return Until([&] { return c.connects.size() > before; }) && c.connects.back() == "ok:";
    }

    // Null until StartPeer is called. Connect reads its port, so StartPeer comes first; tests with
    // a ScriptedPeer call the server's own Connect instead.
    std::unique_ptr<Tools::MessageServer> peer;
    std::vector<std::shared_ptr<NetworkServer>> clients;
};

TEST_F(LoopbackTest, MessagesGoThereAndBackWithTheirCounts) {
    // Two rules for id 1: it is answered with id 2 carrying the same body, then with id 3 and an
    // empty body.
    StartPeer({"1=2", "1=3:empty"});
    auto c = MakeClient("game");
    ASSERT_TRUE(Connect(*c));
    EXPECT_TRUE(c->server->isConnected());
    EXPECT_EQ(c->server->remoteHost(), "127.0.0.1");
    EXPECT_EQ(c->server->remotePort(), peer->port());
    EXPECT_NE(c->server->localPort(), 0);

    int sent = 0;
    c->server->onSend += [&](const NetworkServer::MessagePtr&) { ++sent; };
    for (int i = 0; i < 3; ++i) c->server->Send(MakeNote(*c->server, 1, 1000 + i, "héllo " + std::to_string(i)));
    // Three messages with two answers each make six.
    ASSERT_TRUE(Until([&] { return c->ids.size() == 6; }));
    EXPECT_THAT(c->ids, ElementsAre(2, 3, 2, 3, 2, 3));
    // The empty answers are in notes as well, so the list runs 2, 3, 2, 3, 2, 3 and index 4 is the
    // answer to the third message, number 1000 + 2.
    EXPECT_EQ(c->notes[4]->number, 1002);
    EXPECT_EQ(c->notes[4]->text, "héllo 2");
    // The é takes two bytes in UTF-8, so "héllo 2" is 8 bytes and the body 14. Sending counts 8
    // more for each frame, 3 * 22 = 66, while receiving counts bodies alone, 3 * 14 = 42; the
    // empty answers add nothing.
    const int64_t body = 4 + 2 + 8;   // int, prefix, "héllo n"
    EXPECT_EQ(sent, 3);
    EXPECT_EQ(c->server->sendBytes(), 3 * (8 + body));
    EXPECT_EQ(c->server->receiveBytes(), 3 * body);
    EXPECT_EQ(peer->stats().frames, 3);
    EXPECT_EQ(peer->stats().rejected, 0);   // our frames deciphered cleanly on the other side
}

TEST_F(LoopbackTest, ConnectingToNothingFailsWithTheReason) {
    StartPeer({});
    auto c = MakeClient("nothing");
    const Testing::RefusedPort refused;
    c->server->Connect("127.0.0.1", refused.port(), false);
    ASSERT_TRUE(Until([&] { return !c->connects.empty(); }));
    // The reason is the system's own text for a refused connection.
    EXPECT_EQ(c->connects[0], "failed:Connection refused");
    EXPECT_FALSE(c->server->isConnected());
    EXPECT_EQ(c->server->remoteHost(), "");
    // Sending without a connection does not throw: it logs an error that begins with the client's
    // name, and the byte count stays at 0.
    c->server->Send(MakeNote(*c->server, 1, 1, "x"));
    EXPECT_TRUE(Logged("nothing socket is disconnected.", Engine::LogType::Error));
    EXPECT_EQ(c->server->sendBytes(), 0);
}

TEST_F(LoopbackTest, ConnectWhileConnectedRaisesNoDisconnectAndTheNewLinkWorks) {
    StartPeer({"1=2"});
    auto c = MakeClient("again");
    ASSERT_TRUE(Connect(*c));
    c->server->Send(MakeNote(*c->server, 1, 1, "first"));
    ASSERT_TRUE(Until([&] { return c->ids.size() == 1; }));
    // Connects again with no Disconnect in between, so the old link is replaced while it is still
    // up.
    ASSERT_TRUE(Connect(*c));
    c->server->Send(MakeNote(*c->server, 1, 2, "second"));   // fresh cipher states on both ends
    ASSERT_TRUE(Until([&] { return c->ids.size() == 2; }));
    EXPECT_EQ(c->notes[1]->text, "second");
    RunFor(0.1f);
    EXPECT_TRUE(c->disconnects.empty());
    EXPECT_THAT(c->connects, ElementsAre("ok:", "ok:"));
    // The peer notices the end of the old link in its own time, so the count is waited for and not
    // read once.
    EXPECT_TRUE(Until([&] { return peer->stats().clients == 1; }));
}

TEST_F(LoopbackTest, ThePeerClosingIsADisconnectNamingTheConnection) {
    StartPeer({"1=2"}, 1);
    auto c = MakeClient("closing");
    ASSERT_TRUE(Connect(*c));
    c->server->Send(MakeNote(*c->server, 1, 7, "bye"));
    ASSERT_TRUE(Until([&] { return !c->disconnects.empty(); }));
    EXPECT_THAT(c->ids, ElementsAre(2));   // the answer came before the close
    EXPECT_THAT(c->disconnects, ElementsAre("closing socket is disconnected."));
    EXPECT_FALSE(c->server->isConnected());
    EXPECT_EQ(c->server->exceptionMessage(), "closing socket is disconnected.");
    ASSERT_TRUE(Connect(*c));   // a disconnected connection connects again
}

TEST_F(LoopbackTest, APeerThatReadsNothingEndsTheConnectionOnceTheSendQueueIsFull) {
    // With no script nothing is accepted or read. The system still completes the connection, so
    // the connect succeeds and the sent bytes pile up.
    ScriptedPeer deaf;
    NetworkSettings settings;
    // This is 262144 bytes, the number the reason quotes below. Nine notes of 30000 characters
    // already exceed it, beyond what the system's socket buffers take.
    settings.maxSendQueue = 256 * 1024;
    auto c = MakeClient("deaf", 0.f, settings);
    c->server->Connect("127.0.0.1", deaf.port(), false);
    ASSERT_TRUE(Until([&] { return !c->connects.empty(); }));
    ASSERT_EQ(c->connects[0], "ok:");
    for (int round = 0; round < 500 && c->disconnects.empty(); ++round) {
        // Stops as soon as the link is down, since a Send after that would log an error for each
        // message.
        for (int i = 0; i < 16 && c->server->isConnected(); ++i) c->server->Send(MakeNote(*c->server, 1, i, std::string(30000, 'x')));
        Until([] { return true; });
    }
    ASSERT_TRUE(Until([&] { return !c->disconnects.empty(); }));
    RunFor(0.1f);
    EXPECT_THAT(c->disconnects, ElementsAre("deaf socket is closed: more than 262144 bytes waited to be sent, and the peer took none of them."));
    EXPECT_FALSE(c->server->isConnected());
}

TEST_F(LoopbackTest, AMessageLongerThanTheSendQueueGoesToAPeerThatReads) {
    StartPeer({"1=2"});
    NetworkSettings settings;
    // 16384 bytes, less than a single note of 30000 characters. The limit therefore must not
    // refuse one long message while nothing else is waiting.
    settings.maxSendQueue = 16 * 1024;
    auto c = MakeClient("long", 0.f, settings);
    ASSERT_TRUE(Connect(*c));
    for (int i = 0; i < 2; ++i) {   // each goes once the one before it has been taken
        c->server->Send(MakeNote(*c->server, 1, i, std::string(30000, 'x')));
        // Also ends on a disconnect, so a failure shows at once and not after the five-second
        // limit.
        ASSERT_TRUE(Until([&] { return c->notes.size() == static_cast<size_t>(i + 1) || !c->disconnects.empty(); }));
    }
    // An empty ElementsAre matches an empty list and, unlike a check of empty(), prints the
    // reasons when it fails.
    EXPECT_THAT(c->disconnects, ElementsAre());
    ASSERT_EQ(c->notes.size(), 2u);
    EXPECT_EQ(c->notes.back()->text.size(), 30000u);
}

TEST_F(LoopbackTest, AStreamOfGarbageEndsTheConnectionWithOneDisconnect) {
    // Many chunks of it, each a receive of its own, all on their way before the first is decoded.
    ScriptedPeer babbler([](int socket) {
        const std::string garbage(64, '?');
        for (int i = 0; i < 40; ++i) {
            ::send(socket, garbage.data(), garbage.size(), MSG_NOSIGNAL);
            // The pause keeps the chunks apart, so that they are not joined into one receive.
            std::this_thread::sleep_for(1ms);
        }
        std::this_thread::sleep_for(300ms);   // then it closes
    });
    auto c = MakeClient("babble");
    c->server->Connect("127.0.0.1", babbler.port(), false);
    // The 40 chunks need little more than 40 ms, so they have normally arrived by now, while the
    // peer keeps its socket open for 300 ms after the last.
    std::this_thread::sleep_for(200ms);   // no frame runs: the chunks queue up for the main thread
    ASSERT_TRUE(Until([&] { return !c->disconnects.empty(); }));
    // The condition never holds, so this runs frames for the full 500 ms and gives a second
    // disconnect the chance to show. The false it returns is expected.
    Until([] { return false; }, 500ms);
    EXPECT_THAT(c->connects, ElementsAre("ok:"));
    // A peer's close reads "babble socket is disconnected." instead, so this text shows that the
    // garbage ended the link.
    EXPECT_THAT(c->disconnects, ElementsAre("Unknown error occurred in network."));
    EXPECT_FALSE(c->server->isConnected());
}

TEST_F(LoopbackTest, APeerThatClosesAtOnceIsAConnectAndThenOneDisconnectWithItsReason) {
    // Its close may come before the main thread hears of the connect, or after: either way the
    // connect succeeded, what the peer sent first arrives, and the end follows once.
    ScriptedPeer curt([](int socket) {
        // Copied anew for each connection, so every client gets a frame made from the same
        // starting key.
        Framework::NetworkCipher::Key key = NetworkSettings::DEFAULT_KEY;
        const std::vector<uint8_t> frame = NetworkCipher::EncodeFrame(3, {}, key);
        ::send(socket, frame.data(), frame.size(), MSG_NOSIGNAL);
    });
    // Which comes first, the close or the news of the connect, is a matter of timing, so five
    // fresh clients try it against the same peer.
    for (int attempt = 0; attempt < 5; ++attempt) {
        auto c = MakeClient("curt");
        c->server->Connect("127.0.0.1", curt.port(), false);
        ASSERT_TRUE(Until([&] { return !c->disconnects.empty(); }));
        // Keeps running frames after the first disconnect, so that a second one would be recorded.
        Until([] { return false; }, 100ms);
        EXPECT_THAT(c->connects, ElementsAre("ok:"));
        EXPECT_THAT(c->ids, ElementsAre(3)) << "what it sent before closing";
        EXPECT_THAT(c->disconnects, ElementsAre("curt socket is disconnected."));
        EXPECT_FALSE(c->server->isConnected());
    }
}

TEST_F(LoopbackTest, BroadcastReachesEveryClient) {
    // This rule sends message 1 on to all connected clients, the sender included, which is why a
    // waits for one as well.
    StartPeer({"b:1"});
    auto a = MakeClient("a");
    auto b = MakeClient("b");
    ASSERT_TRUE(Connect(*a));
    ASSERT_TRUE(Connect(*b));
    // A client can be connected before the peer has taken it in. Without this wait the broadcast
    // could go out while b is still unknown to the peer.
    ASSERT_TRUE(Until([&] { return peer->stats().clients == 2; }));
    a->server->Send(MakeNote(*a->server, 1, 5, "all"));
    ASSERT_TRUE(Until([&] { return a->ids.size() == 1 && b->ids.size() == 1; }));
    EXPECT_EQ(b->notes[0]->text, "all");
}

TEST_F(LoopbackTest, IPv6Loopback) {
    // A rule with no equals sign answers with the same id, so the client gets its own message 1
    // back.
    StartPeer({"1"}, 0, "::1");
    auto c = MakeClient("six");
    ASSERT_TRUE(Connect(*c, "::1", true));
    EXPECT_EQ(c->server->remoteHost(), "::1");
    c->server->Send(MakeNote(*c->server, 1, 6, "v6"));
    ASSERT_TRUE(Until([&] { return c->ids.size() == 1; }));
    EXPECT_EQ(c->ids[0], 1);
}

TEST_F(LoopbackTest, PingsStartAtOnceThenComeOneIntervalAfterAReconnection) {
    StartPeer({});
    auto c = MakeClient("pinging", 0.5f);
    ASSERT_TRUE(Connect(*c));
    // The limit of 300 ms is below the interval of 0.5 s, so a first ping that waited for the
    // interval would fail here.
    ASSERT_TRUE(Until([&] { return c->pings.size() == 1; }, 300ms));   // the first at once
    EXPECT_EQ(c->server->ping(), c->pings[0]);
    ASSERT_TRUE(Until([&] { return c->pings.size() == 2; }, 2s));      // then every interval
    ASSERT_TRUE(Connect(*c));
    // Read after the reconnection, so a ping raised while connecting is not taken for the one
    // awaited.
    const size_t before = c->pings.size();
    const auto reconnected = std::chrono::steady_clock::now();
    ASSERT_TRUE(Until([&] { return c->pings.size() > before; }, 2s));
    // Game time would pass 0.5 s in 30 frames, which can take far less real time, so this also
    // shows that the interval follows the real clock. The bound is 400 ms and not 500 because the
    // count starts slightly after the link is up.
    EXPECT_GE(std::chrono::steady_clock::now() - reconnected, 400ms);  // not at once
    c->server->Disconnect(false);
    Step();
    const size_t stopped = c->pings.size();
    RunFor(0.1f);
    // Longer than the 0.5 s interval, so a timer still running would have added a ping.
    Until([] { return false; }, 800ms);
    EXPECT_EQ(c->pings.size(), stopped);                                // the timer stops with the link
}

// The program's way: the network module checks every registered connection each frame and closes
// them all, silently, when the engine shuts down.
TEST(NetworkModuleTest, ClosesEveryConnectionSilentlyWhenTheEngineShutsDown) {
    Engine::Debug::SetConsoleEnabled(false);
    Tools::MessageServer::Options o;
    Tools::MessageServer::AddRule(o, "1");
    // Declared outside the block below, as is disconnects, so that both outlive the engine: the
    // peer can then see the close, and the handler can still write during the shutdown.
    Tools::MessageServer peer(o);
    peer.Start();
    std::vector<std::string> disconnects;
    {
        Engine::HeadlessHost::Options options;
        options.modules = {&Framework::NetworkModule()};
        Engine::HeadlessHost host(options);
        Core::instance();
        const auto started = Engine::startedModules();
        EXPECT_NE(std::find(started.begin(), started.end(), "network"), started.end());
        // Add registers the connection with the module, so stepping the host is enough to update
        // it and the wait below makes no OnUpdate call.
        auto server = NetworkSystem::Add("module", 1024, 0.f);
        server->onDisconnect += [&](const std::string& why) { disconnects.push_back(why); };
        server->Connect("127.0.0.1", peer.port(), false);
        const auto end = std::chrono::steady_clock::now() + 5s;
        while (!server->isConnected() && std::chrono::steady_clock::now() < end) {
            host.Step();
            std::this_thread::sleep_for(1ms);
        }
        ASSERT_TRUE(server->isConnected());
        ASSERT_TRUE(NetworkSystem::GetAll());
        const auto untilPeerSees = std::chrono::steady_clock::now() + 5s;
        while (peer.stats().clients != 1 && std::chrono::steady_clock::now() < untilPeerSees) std::this_thread::sleep_for(1ms);
        EXPECT_EQ(peer.stats().clients, 1);               // else the close below would prove nothing
    }
    // GetAll returns an optional: it held a value while the engine ran and is empty once the host
    // has been destroyed.
    EXPECT_FALSE(NetworkSystem::GetAll().has_value());   // shut down with the engine
    const auto end = std::chrono::steady_clock::now() + 5s;
    while (peer.stats().clients != 0 && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(1ms);
    EXPECT_EQ(peer.stats().clients, 0);                  // the socket closed
    EXPECT_TRUE(disconnects.empty());
    Engine::Debug::SetConsoleEnabled(true);
}

// Without the module a connection still works, and the first Connect says what is missing, once
// (again after the module has been installed and gone); with the module it says nothing.
TEST(NetworkModuleTest, AConnectionWithoutTheModuleWarnsOnce) {
    Engine::Debug::SetConsoleEnabled(false);
    int warnings = 0;
    // Kept in a variable so that the same handler can be taken off again at the end; it refers to
    // a local counter and must not outlive this test.
    const Engine::Debug::Handler count([&](const std::string& message, const std::string&, Engine::LogType type) {
        // The comparison is a bool, so a matching warning adds 1 and any other line adds 0.
        warnings += type == Engine::LogType::Warning && message.find("without the network module") != std::string::npos;
    });
    Engine::Debug::logMessageReceived() += count;
    Testing::RefusedPort refused;
    // Each call makes its own host and counts from 0. The server is declared after the host and so
    // is destroyed before it.
    const auto connectTwice = [&](std::vector<const Engine::Module*> modules) {
        warnings = 0;
        Engine::HeadlessHost::Options options;
        options.modules = std::move(modules);
        Engine::HeadlessHost host(options);
        auto server = NetworkServer::Create("plain", 1024, 0.f);
        server->Connect("127.0.0.1", refused.port(), false);
        // The second connect shows whether the warning is repeated within one engine run.
        server->Connect("127.0.0.1", refused.port(), false);
        return warnings;
    };
    // The order of these calls matters, because whether the warning has been given outlasts each
    // host. A run with the module clears that, so starting with one gives a known state even if an
    // earlier test has already caused the warning. The counts then go 0, 1, 0, and 1 again after
    // another run with the module.
    EXPECT_EQ(connectTwice({&NetworkModule()}), 0);
    EXPECT_EQ(connectTwice({}), 1);
    EXPECT_EQ(connectTwice({}), 0) << "once";
    connectTwice({&NetworkModule()});
    EXPECT_EQ(connectTwice({}), 1) << "once more after the module was there";
    Engine::Debug::logMessageReceived() -= count;
    Engine::Debug::SetConsoleEnabled(true);
}

}  // namespace
