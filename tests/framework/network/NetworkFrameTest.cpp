// The receive path of a connection without a socket: chunks handed to OnDecodeMessage as the
// completion threads would, frames built and enciphered as a peer would.
#include "tests/support/EngineTest.h"

#include "framework/core/Core.h"
#include "framework/core/EventSystem.h"
#include "framework/network/NetworkServer.h"

#include <gmock/gmock.h>

using namespace Framework;
using ::testing::ElementsAre;
using Bytes = std::vector<uint8_t>;

namespace {

// What a peer sends: frames enciphered with its own send state, started from the shared key.
class Peer {
public:
    // The key is taken by value because Encrypt changes it: each Peer walks its own copy on from
    // the same start, as the receiver does with its own.
    explicit Peer(NetworkCipher::Key key = NetworkSettings::DEFAULT_KEY) : m_Key(key) {}
    // Lays out an eight-byte head (marker, identifier, body length, high byte first) and then the
    // body. A negative length means the body's real size; any other value is written as it is, so
    // a frame can claim more than it carries.
    Bytes Frame(int16_t id, const Bytes& body, int32_t length = -1, uint16_t head = 0x0C03) {
        const auto n = static_cast<uint32_t>(length < 0 ? static_cast<int32_t>(body.size()) : length);
        Bytes f(8 + body.size());
        const uint8_t header[8] = {static_cast<uint8_t>(head >> 8), static_cast<uint8_t>(head), static_cast<uint8_t>(id >> 8),
                                   static_cast<uint8_t>(id), static_cast<uint8_t>(n >> 24), static_cast<uint8_t>(n >> 16),
                                   static_cast<uint8_t>(n >> 8), static_cast<uint8_t>(n)};
        for (size_t i = 0; i < 8; ++i) f[i] = header[i];
        for (size_t i = 0; i < body.size(); ++i) f[8 + i] = body[i];
        // Enciphers head and body as one run and leaves m_Key as the state for the next frame.
        // Frames must therefore be fed in the order they were built.
        NetworkCipher::Encrypt(f, m_Key);
        return f;
    }

private:
    NetworkCipher::Key m_Key;
};

// Calls to Frame inside the braces run left to right, which the language guarantees for a braced
// list, so the cipher state advances in stream order.
Bytes Join(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

// Reads one int and one text; a body too short for them fails half way.
class Pair : public NetworkMessage {
public:
    int32_t number = 0;
    std::string text;

protected:
    // The pops must follow the wire order: four bytes of int, then a two-byte length and the text.
    // number is stored before the text is tried, so it survives a text that fails.
    void OnDecode() override {
        number = buffer().Pop(ValueKind::Int32).Get<int32_t>();
        text = buffer().Pop(ValueKind::String).Get<std::string>();
    }
};

class NetworkFrameTest : public Testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Core::instance();
        server = NetworkServer::Create("test", 1024, 0.f);
        // One class under two identifiers: only id and name tell the messages apart, and any
        // received message of either kind can be cast to Pair.
        server->Register<Pair>(1, "Pair");
        server->Register<Pair>(2, "Other");
        server->onReceive += [this](const NetworkServer::MessagePtr& m) { received.push_back(m); };
        server->onDisconnect += [this](const std::string& why) { disconnects.push_back(why); };
    }
    // Decodes on the calling thread. Messages are in received when this returns, while the tests
    // look for disconnects only after a Step.
    void Feed(const Bytes& chunk) { server->OnDecodeMessage(chunk); }
    std::vector<int16_t> ids() const {
        std::vector<int16_t> out;
        for (const auto& m : received) out.push_back(m->id());
        return out;
    }

    std::shared_ptr<NetworkServer> server;
    std::vector<NetworkServer::MessagePtr> received;
    std::vector<std::string> disconnects;
    // Made anew with the server for each test, so both ends start from the default key and stay in
    // step as long as every frame built is also fed.
    Peer peer;
    const Bytes body{0, 0, 0, 42, 0, 2, 'h', 'i'};   // 42, "hi"
};

TEST_F(NetworkFrameTest, TwoFramesInOneChunkArriveInOrder) {
    Feed(Join({peer.Frame(2, body), peer.Frame(1, body)}));
    ASSERT_THAT(ids(), ElementsAre(2, 1));
    const auto& first = static_cast<const Pair&>(*received[0]);
    EXPECT_EQ(first.number, 42);
    EXPECT_EQ(first.text, "hi");
    EXPECT_EQ(first.name(), "Other");
    // Only bodies count: two of 8 bytes make 16, without the two heads.
    EXPECT_EQ(server->receiveBytes(), 16);
    EXPECT_EQ(server->decoder().heldBytes(), 0u);   // the pass ended at the end: nothing kept
}

TEST_F(NetworkFrameTest, AFrameSplitInThreeArrivesOnceWithTheSameCipherState) {
    const Bytes whole = Join({peer.Frame(1, body), peer.Frame(2, body)});
    // No kinds are registered here, so both messages are dropped, but their bytes still move the
    // key on. That gives the state to expect after an unsplit read.
    auto reference = NetworkServer::Create("reference", 1024, 0.f);
    reference->OnDecodeMessage(whole);

    Feed(Bytes(whole.begin(), whole.begin() + 5));          // inside the head
    Feed(Bytes(whole.begin() + 5, whole.begin() + 11));     // inside the body
    EXPECT_TRUE(received.empty());
    Feed(Bytes(whole.begin() + 11, whole.begin() + 16));    // the first frame's last byte
    EXPECT_THAT(ids(), ElementsAre(1));
    Feed(Bytes(whole.begin() + 16, whole.end()));
    EXPECT_THAT(ids(), ElementsAre(1, 2));
    // A try on an incomplete frame must not keep its key changes, or the same bytes would be
    // deciphered with a different state once the rest arrives.
    EXPECT_EQ(server->decoder().decryptKey(), reference->decoder().decryptKey());
}

TEST_F(NetworkFrameTest, EmptyBodiesAreEightBytesAndTheNextFrameFollows) {
    const Bytes empty = peer.Frame(1, {});
    EXPECT_EQ(empty.size(), 8u);
    Feed(Join({empty, peer.Frame(2, body)}));
    ASSERT_THAT(ids(), ElementsAre(1, 2));
    // The message arrives although there is nothing for Pair to pop.
    EXPECT_EQ(received[0]->buffer().length(), 0);
    EXPECT_EQ(static_cast<const Pair&>(*received[1]).number, 42);
}

TEST_F(NetworkFrameTest, ZeroAndNegativeIdentifiersShiftTheStartOneByteAndWait) {
    for (const int16_t id : {int16_t(0), int16_t(-1), int16_t(-32768)}) {
        // A fresh server and peer for each identifier, since the bytes left waiting by one would
        // stand in front of the next.
        auto s = NetworkServer::Create("skip", 1024, 0.f);
        Peer p;
        const Bytes frame = p.Frame(id, body);
        s->OnDecodeMessage(frame);
        // Of the 16 bytes fed, 15 are still pending: one was given up and no message was made.
        EXPECT_EQ(s->decoder().pendingBytes(), frame.size() - 1) << id;
        EXPECT_EQ(s->decoder().decryptKey(), NetworkSettings::DEFAULT_KEY) << id;   // the try left no trace
    }
}

TEST_F(NetworkFrameTest, ABadHeadDisconnectsWithTheUnknownErrorText) {
    // 0x0C04 is 12 * 256 + 4 = 3076, the number in the log line. The -1 keeps the true length, so
    // the marker alone is wrong.
    Feed(peer.Frame(1, body, -1, 0x0C04));
    EXPECT_TRUE(Logged("Network message head data is error:3076 [12, 4]", Engine::LogType::Error));
    EXPECT_EQ(server->exceptionMessage(), "Unknown error occurred in network.");
    EXPECT_EQ(server->decoder().heldBytes(), 0u);
    Step();
    EXPECT_THAT(disconnects, ElementsAre("Unknown error occurred in network."));
}

TEST_F(NetworkFrameTest, ALengthOverTheLimitIsABadHead) {
    NetworkSettings small;
    small.maxFrameLength = 4;
    auto s = NetworkServer::Create("capped", 1024, 0.f, small);
    s->Register<Pair>(1, "Pair");
    std::vector<std::string> why;
    s->onDisconnect += [&](const std::string& w) { why.push_back(w); };
    Peer p;
    // The first body is exactly the limit of 4 and passes, so the limit is inclusive. The second
    // frame claims 2147483647 bytes and must be refused from its head, not waited for.
    s->OnDecodeMessage(Join({p.Frame(1, {1, 2, 3, 4}), p.Frame(1, {}, 0x7FFFFFFF)}));
    // The length bytes 7F FF FF FF are logged as signed values, hence 127 and three times -1.
    EXPECT_TRUE(Logged("Network message length is error:2147483647 [127, -1, -1, -1]", Engine::LogType::Error));
    EXPECT_EQ(s->receiveBytes(), 4);   // the frame before it was whole and arrived
    EXPECT_EQ(s->decoder().heldBytes(), 0u);
    Step();
    EXPECT_THAT(why, ElementsAre("Unknown error occurred in network."));
}

TEST_F(NetworkFrameTest, AnUnregisteredIdentifierIsDroppedAndTheStreamGoesOn) {
    Feed(Join({peer.Frame(7, body), peer.Frame(1, body)}));
    // The dropped frame must still be deciphered in full, or the key would be out of step for the
    // frame behind it.
    EXPECT_THAT(ids(), ElementsAre(1));
    EXPECT_TRUE(Logged("Can't find out network message:test(7).", Engine::LogType::Log));
    EXPECT_TRUE(Logged("Can't find out network message:test(7).", Engine::LogType::Error));
    // Gives a disconnect raised late the chance to show before the list is checked.
    Step();
    EXPECT_TRUE(disconnects.empty());
}

TEST_F(NetworkFrameTest, ASubclassWhoseDecodeFailsStillArrivesWithWhatItRead) {
    Feed(peer.Frame(1, {0, 0, 0, 9, 0, 5, 'a'}));   // the text claims five bytes, one is there
    ASSERT_THAT(ids(), ElementsAre(1));
    EXPECT_EQ(static_cast<const Pair&>(*received[0]).number, 9);
    EXPECT_EQ(CountLogged("Can't find out network message callback:1 (Pair)\t[0, 0, 0, 9, 0, 5, 97]."), 1);
    // One of the two errors is the callback line above, which leaves exactly one for the failed
    // decode.
    EXPECT_EQ(std::count_if(logs.begin(), logs.end(), [](const auto& l) { return l.type == Engine::LogType::Error; }), 2);
}

TEST_F(NetworkFrameTest, MessagesWithAnEventEntryAreBroadcast) {
    std::vector<int> heard;
    EventSystem::Register(2, ObjectCallback([&](const std::any& m) {
        // The any must hold exactly a MessagePtr; any_cast throws for every other type, even a
        // pointer to a derived message.
        heard.push_back(std::any_cast<NetworkServer::MessagePtr>(m)->id());
    }));
    Feed(Join({peer.Frame(2, body), peer.Frame(1, body)}));
    EXPECT_THAT(heard, ElementsAre(2));
    // Both bodies are equal, so the two expected lines differ just in identifier and name; 104 and
    // 105 are the letters of "hi".
    EXPECT_FALSE(Logged("Can't find out network message callback:2 (Other)\t[0, 0, 0, 42, 0, 2, 104, 105]."));
    EXPECT_TRUE(Logged("Can't find out network message callback:1 (Pair)\t[0, 0, 0, 42, 0, 2, 104, 105].", Engine::LogType::Error));
}

TEST_F(NetworkFrameTest, ALongBodyWithoutAnEventEntryIsLoggedByItsFirstBytesAndLength) {
    // The plain base class pops nothing, so no decode error adds a line to the single one expected
    // below.
    server->Register<NetworkMessage>(3, "Raw");
    std::string first64 = "0";
    for (int i = 1; i < 64; ++i) first64 += ", " + std::to_string(i);
    // 64 bytes is the longest body printed whole and 65 the shortest one cut, with the marker and
    // the total length added.
    const struct {
        size_t length;
        std::string logged;
    } cases[] = {
        {64, "Can't find out network message callback:3 (Raw)\t[" + first64 + "]."},
        {65, "Can't find out network message callback:3 (Raw)\t[" + first64 + ", ...] (65 bytes)."},
        {size_t{1} << 20, "Can't find out network message callback:3 (Raw)\t[" + first64 + ", ...] (1048576 bytes)."},
    };
    for (const auto& c : cases) {
        Bytes big(c.length);
        // Repeats 0 to 63, so all three bodies begin with the bytes spelled out in first64.
        for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<uint8_t>(i % 64);
        logs.clear();
        Feed(peer.Frame(3, big));
        ASSERT_EQ(logs.size(), 1u) << c.length;
        EXPECT_EQ(logs[0].message, c.logged);
        EXPECT_EQ(logs[0].type, Engine::LogType::Error);
    }
    EXPECT_EQ(server->receiveBytes(), 64 + 65 + (1 << 20)) << "the whole bodies arrived";
}

TEST_F(NetworkFrameTest, ReassemblyKeepsOnlyWhatIsUndecoded) {
    // 2000 frames of 20 bytes in chunks of 7: every chunk but a few ends inside a frame.
    Bytes stream;
    for (int i = 0; i < 2000; ++i) {
        const Bytes f = peer.Frame(1, {0, 0, 0, 1, 0, 6, 'a', 'b', 'c', 'd', 'e', 'f'});
        stream.insert(stream.end(), f.begin(), f.end());
    }
    size_t mostHeld = 0;
    // The stream is 40000 bytes, which 7 does not divide: the last chunk has 2 bytes, and std::min
    // keeps its end inside the stream.
    for (size_t at = 0; at < stream.size(); at += 7) {
        Feed(Bytes(stream.begin() + static_cast<std::ptrdiff_t>(at), stream.begin() + static_cast<std::ptrdiff_t>(std::min(at + 7, stream.size()))));
        mostHeld = std::max(mostHeld, server->decoder().heldBytes());
    }
    EXPECT_EQ(received.size(), 2000u);
    // The bound is two frames and one chunk, 47 bytes. A buffer that kept decoded frames would
    // grow towards the whole 40000.
    EXPECT_LE(mostHeld, 2 * 20u + 7u);
}

}  // namespace
