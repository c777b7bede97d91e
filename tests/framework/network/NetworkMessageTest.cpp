// The message base: its text form, decoding and encoding around the hooks, and what a connection
// makes of registered kinds; and the cipher against bytes worked out by hand from its rules.
#include "framework/network/NetworkCipher.h"
#include "framework/network/NetworkServer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace Framework;
using ::testing::ElementsAre;
using Bytes = std::vector<uint8_t>;

namespace {

class Counted : public NetworkMessage {
public:
    int inits = 0, decodes = 0;
    int16_t value = 0;

protected:
    void OnInit() override { ++inits; }
    void OnDecode() override { ++decodes; }
    void OnEncode() override { buffer().Push(Value(value)); }
};

TEST(NetworkMessageTest, TextFormShowsIdNameAndBody) {
    Counted m;
    m.Init({}, 7, "Login");
    m.buffer().Init(Bytes{0, 1});
    EXPECT_EQ(m.ToString(), "7 (Login)\t[0, 1]");
    m.SetName(std::nullopt);
    EXPECT_EQ(m.ToString(), "7 (Null)\t[0, 1]");
    EXPECT_EQ(m.inits, 1);
}

TEST(NetworkMessageTest, DecodeAndEncodeRunTheHooksAroundTheBuffer) {
    Counted m;
    m.Init({}, 1, "c");
    m.Decode({});
    EXPECT_EQ(m.decodes, 1);
    EXPECT_EQ(m.buffer().length(), 0);
    m.Decode(Bytes{9, 9});
    m.value = 3;
    // Encode does not clear: the decoded body stays in front of the pushed value.
    EXPECT_THAT(m.Encode(), ElementsAre(9, 9, 0, 3));
    EXPECT_THAT(m.Encode(), ElementsAre(9, 9, 0, 3, 0, 3));

    class Plain : public NetworkMessage {};
    Plain p;
    p.Init({}, 2, std::nullopt);
    EXPECT_TRUE(p.Encode().empty());
}

TEST(NetworkMessageTest, ConnectionsMakeFreshMessagesOfRegisteredKinds) {
    auto server = NetworkServer::Create("reg", 16, 0.f);
    server->Register<Counted>(5, "five");
    server->Register<Counted>(2, "two");
    server->Register<Counted>(5, "FIVE");   // replaced, keeps its first place
    const auto a = server->GetMessage(5);
    const auto b = server->GetMessage(5);
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    EXPECT_EQ(a->name(), "FIVE");
    EXPECT_EQ(a->server(), server);
    EXPECT_EQ(static_cast<Counted&>(*a).inits, 1);
    std::vector<int16_t> ids;
    for (const auto& m : server->GetAllMessage()) ids.push_back(m->id());
    EXPECT_THAT(ids, ElementsAre(5, 2));
    EXPECT_EQ(server->GetMessage(9), nullptr);
}

TEST(NetworkCipherTest, MatchesTheRulesWorkedByHand) {
    // Key 01..08, the plain frame 0C 03 00 01 00 00 00 00: the rules applied byte by byte (worked
    // out apart from this code) give these.
    NetworkCipher::Key key{1, 2, 3, 4, 5, 6, 7, 8};
    Bytes frame{0x0C, 0x03, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00};
    EXPECT_EQ(NetworkCipher::Encrypt(frame, key), 8);
    EXPECT_THAT(frame, ElementsAre(0x0D, 0x04, 0x01, 0x02, 0x09, 0x01, 0x01, 0x01));
    EXPECT_THAT(key, ElementsAre(0xFF, 0x0B, 0x02, 0xFF, 0xF8, 0x07, 0xFF, 0xFF));

    NetworkCipher::Key receive{1, 2, 3, 4, 5, 6, 7, 8};
    const uint8_t chain = NetworkCipher::Decrypt(std::span(frame).first(3), receive, 0, receive[0]);
    NetworkCipher::Decrypt(std::span(frame).subspan(3), receive, 3, chain);
    EXPECT_THAT(frame, ElementsAre(0x0C, 0x03, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00));
    EXPECT_EQ(receive, key);   // both ends carry the same state on
}

}  // namespace
