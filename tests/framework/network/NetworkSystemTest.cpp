// The registry of named connections and the one-call HTTP requests, against a real HTTP server
// on loopback.
#include "tests/support/EngineTest.h"
#include "tests/support/LocalHttpServer.h"

#include "framework/core/Core.h"
#include "framework/network/NetworkSystem.h"
#include "platform/net/WebRequest.h"

#include <gmock/gmock.h>

#include <chrono>
#include <thread>

using namespace Framework;
using namespace std::chrono_literals;
using ::testing::ElementsAre;

namespace {

class NetworkSystemTest : public Testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Core::instance();
        // The registry is shared by the whole process, so connections left by an earlier test are
        // dropped first.
        NetworkSystem::Clear();
    }
    void TearDown() override {
        NetworkSystem::instance().OnDestroy();
        // The listeners capture local variables of the test by reference. They must go before
        // another test sends a request, or they would write to variables that no longer exist.
        NetworkSystem::onHttpRequest.Clear();
        NetworkSystem::onHttpReturn.Clear();
        EngineTest::TearDown();
    }
    // Steps frames until the condition holds or five seconds have passed. Requests advance with
    // the frames, and the short sleep gives the server's threads time to answer.
    bool Until(const std::function<bool()>& done) {
        const auto end = std::chrono::steady_clock::now() + 5s;
        while (!done() && std::chrono::steady_clock::now() < end) {
            Step();
            std::this_thread::sleep_for(1ms);
        }
        // Asks once more, so a condition met by the last step still counts as success even if the
        // time is up.
        return done();
    }
};

TEST_F(NetworkSystemTest, AddGivesOneConnectionPerNameAndKeepsTheFirstValues) {
    // No value means that there is no registry yet, or that it was cleared. Removing the
    // connections one by one leaves an empty list instead, as checked further down.
    EXPECT_FALSE(NetworkSystem::GetAll().has_value());
    auto a = NetworkSystem::Add("a", 100, 1.f);
    auto b = NetworkSystem::Add("b", 200, 2.f);
    EXPECT_EQ(NetworkSystem::Add("a", 999, 9.f), a);
    ASSERT_TRUE(NetworkSystem::GetAll());
    EXPECT_THAT(*NetworkSystem::GetAll(), ElementsAre(a, b));
    EXPECT_EQ(NetworkSystem::Get("b"), b);
    EXPECT_EQ(NetworkSystem::Get("B"), nullptr);   // exact names
    EXPECT_TRUE(Logged("Can't find out network server:B.", Engine::LogType::Error));

    bool disconnected = false;
    a->onDisconnect += [&](const std::string&) { disconnected = true; };
    NetworkSystem::Remove("a");
    // Removing a name that is already gone is accepted quietly.
    NetworkSystem::Remove("a");
    NetworkSystem::Remove("b");
    ASSERT_TRUE(NetworkSystem::GetAll());
    EXPECT_TRUE(NetworkSystem::GetAll()->empty());
    // Disconnect events are delivered with a frame, so without this step the check below would
    // prove nothing.
    Step();
    EXPECT_FALSE(disconnected);   // removed without an event
    NetworkSystem::Add("c", 1, 1.f);
    NetworkSystem::Clear();
    EXPECT_FALSE(NetworkSystem::GetAll().has_value());
    NetworkSystem::instance().Update();   // nothing to check, nothing fails
}

TEST_F(NetworkSystemTest, AddressesAreBuiltFromCommandAndPairs) {
    struct Case {
        std::string command;
        std::vector<std::string> args;
        std::string url;
    };
    // Arguments are read as key and value pairs, and a last one without a partner is dropped. An
    // empty command adds no slash, and without a full pair there is no question mark. Keys and
    // values are both escaped as UTF-8 bytes, so "ü" becomes %C3%BC, and "&" and "=" can't be
    // taken for separators.
    const Case cases[] = {
        {"login", {"user", "anna", "page", "2"}, "base/api/login?user=anna&page=2"},
        {"login", {"user", "anna", "page"}, "base/api/login?user=anna"},
        {"", {"lonely"}, "base/api"},
        {"", {}, "base/api"},
        {"find", {"q", "a b&c", "ü", "="}, "base/api/find?q=a%20b%26c&%C3%BC=%3D"},
    };
    for (const Case& c : cases) EXPECT_EQ(NetworkSystem::BuildAddress("base/api", c.command, c.args), c.url) << c.url;
}

TEST_F(NetworkSystemTest, RequestsRunAsTasksAndReportReturnBeforeTheirCallback) {
    Testing::LocalHttpServer http;
    http.server().Get("/api/hello", [](const httplib::Request& r, httplib::Response& res) { res.set_content("hi " + r.get_param_value("to"), "text/plain"); });
    http.server().Put("/api/store", [](const httplib::Request& r, httplib::Response& res) { res.set_content("put " + r.body, "text/plain"); });
    http.server().Post("/api/form", [](const httplib::Request& r, httplib::Response& res) { res.set_content("post " + r.get_param_value("a"), "text/plain"); });
    // The same path answers GET and POST with different texts, so the answer shows which method
    // really reached the server.
    http.server().Get("/api/form", [](const httplib::Request&, httplib::Response& res) { res.set_content("a get", "text/plain"); });
    http.Start();

    std::vector<std::string> order;
    NetworkSystem::onHttpRequest += [&](Engine::WebRequest& r) {
        order.push_back(std::string("request ") + r.methodName());
        // The request is still open to change when this event runs, so a listener can add headers
        // to what is sent.
        r.SetRequestHeader("X-Listener", "yes");
    };
    NetworkSystem::onHttpReturn += [&](Engine::WebRequest& r) { order.push_back("return " + r.text()); };
    auto callback = [&](Engine::WebRequest& r) { order.push_back("callback " + r.text()); };
    const std::string base = http.url("/api");
    NetworkSystem::RequestHttpGet(base, callback, "hello", {"to", "anna"});
    // Each request adds three entries: request, return and callback. Waiting for them before the
    // next request starts keeps the order fixed, since requests in flight together could mix
    // theirs.
    ASSERT_TRUE(Until([&] { return order.size() == 3; }));
    NetworkSystem::RequestHttpPut(base, callback, "data", "store", {});
    ASSERT_TRUE(Until([&] { return order.size() == 6; }));
    // The server reads "a" as a form field, so the answer "post 1" shows that the body arrived as
    // form data and not as plain text.
    NetworkSystem::RequestHttpPost(base, callback, "a=1", "form", {});
    ASSERT_TRUE(Until([&] { return order.size() == 9; }));
    NetworkSystem::RequestHttp(base, "Post", callback, "a=1", "form", {});   // not exactly "POST": a GET
    ASSERT_TRUE(Until([&] { return order.size() == 12; }));
    EXPECT_THAT(order, ElementsAre("request GET", "return hi anna", "callback hi anna",
                                   "request PUT", "return put data", "callback put data",
                                   "request POST", "return post 1", "callback post 1",
                                   "request GET", "return a get", "callback a get"));
    // Looks at what the server received, so the header is proven to have been sent with the PUT
    // and POST requests as well as with both GETs.
    for (const auto& seen : http.seen()) EXPECT_EQ(seen.headers.find("X-Listener")->second, "yes");
}

TEST_F(NetworkSystemTest, AFailedRequestStillReachesReturnAndCallback) {
    std::vector<std::string> order;
    NetworkSystem::onHttpReturn += [&](Engine::WebRequest& r) { order.push_back("return:" + std::to_string(r.responseCode())); };
    // Nothing is expected to listen on this port, so the connection fails without an HTTP answer
    // and the code stays 0. The command and its arguments are left out, so the bare address is
    // requested.
    NetworkSystem::RequestHttpGet("http://127.0.0.1:1", [&](Engine::WebRequest& r) { order.push_back(r.error().empty() ? "ok" : "error"); });
    ASSERT_TRUE(Until([&] { return order.size() == 2; }));
    // A failure takes the same path as a success, the event first and then the callback, so a
    // callback must look at the error before it uses the text.
    EXPECT_THAT(order, ElementsAre("return:0", "error"));
}

}  // namespace
