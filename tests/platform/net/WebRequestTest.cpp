// Web requests against a real HTTP server on loopback, and file:// URLs: methods, bodies, headers,
// status and error texts, time-outs, images, disposal and coroutines that wait for a request.
#include "tests/support/RefusedPort.h"
#include "tests/support/EngineTest.h"
#include "tests/support/LocalHttpServer.h"

#include "platform/core/Behaviour.h"
#include "platform/core/Coroutine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/net/WebRequest.h"
#include "platform/render/Texture.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

using namespace Engine;
using namespace std::chrono_literals;

namespace {

// A 2 x 1 RGBA PNG: a red pixel, then a blue one.
const std::vector<uint8_t> kPng = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00,
    0x00, 0x02, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00, 0x00, 0xf4, 0x22, 0x7f, 0x8a, 0x00, 0x00, 0x00,
    0x0e, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8, 0xcf, 0xc0, 0x00, 0x42, 0xff, 0x01, 0x0f, 0xf9, 0x03,
    0xfd, 0x85, 0x11, 0x99, 0x76, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};


// Adds nothing to Behaviour; it exists to own a coroutine.
class Waiter : public Behaviour {};

// Each test gets a new fixture and so its own server, which is why a test can count the requests
// the server has seen.
class WebRequestTest : public Testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        auto& s = http.server();
        s.Get("/hello", [](const httplib::Request&, httplib::Response& res) {
            res.set_header("X-Greeting", "hi");
            res.set_content("hello world", "text/plain");
        });
        // Sends the body back with a prefix, so the reply proves that the body reached the server
        // intact.
        s.Put("/store", [](const httplib::Request& req, httplib::Response& res) { res.set_content("stored " + req.body, "text/plain"); });
        s.Post("/form", [](const httplib::Request& req, httplib::Response& res) {
            // The server decodes the fields itself, so the reply shows whether the client's
            // escaping can be reversed.
            res.set_content(req.get_param_value("name") + "|" + req.get_param_value("note"), "text/plain");
        });
        s.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("no such page", "text/plain");
        });
        s.Get("/slow", [](const httplib::Request&, httplib::Response& res) {
            // Longer than the one-second time-out set in one test, and long enough for another to
            // dispose of the request while it is in flight.
            std::this_thread::sleep_for(1500ms);
            res.set_content("late", "text/plain");
        });
        s.Get("/image.png", [](const httplib::Request&, httplib::Response& res) {
            // Built from a range because the image contains zero bytes, at which a C string would
            // end.
            res.set_content(std::string(kPng.begin(), kPng.end()), "image/png");
        });
        // Two megabytes, with their length announced, and without (as they come).
        s.Get("/big", [](const httplib::Request&, httplib::Response& res) { res.set_content(std::string(2 << 20, 'b'), "application/octet-stream"); });
        s.Get("/streamed", [](const httplib::Request&, httplib::Response& res) {
            // The provider is called again and again with the offset reached so far: 32 pieces of
            // 64 KB make the two megabytes, then done() ends the body.
            res.set_chunked_content_provider("application/octet-stream", [](size_t offset, httplib::DataSink& sink) {
                if (offset >= (2u << 20)) {
                    sink.done();
                    return true;
                }
                const std::string piece(64 * 1024, 's');
                // A failed write, as when the client has hung up at its limit, is passed on and
                // ends the stream.
                return sink.write(piece.data(), piece.size());
            });
        });
        // Comes last, so that every route is in place before a request can arrive.
        http.Start();
    }

    // Steps frames in real time until the request is done (the transfer runs in real time).
    bool Finish(WebRequest& r, std::chrono::milliseconds limit = 10s) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!r.isDone() && std::chrono::steady_clock::now() < end) {
            Step();
            std::this_thread::sleep_for(1ms);
        }
        // False when the limit ran out first. Callers assert on it, so a stuck request fails its
        // test instead of hanging it.
        return r.isDone();
    }

    std::filesystem::path TempFile(const std::string& name, const std::vector<uint8_t>& bytes) {
        // The process id keeps test processes that run side by side out of each other's files.
        const auto dir = std::filesystem::temp_directory_path() / ("bh_webrequest_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        const auto path = dir / name;
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the file can be read on return.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path;
    }

    Testing::LocalHttpServer http;
};

TEST_F(WebRequestTest, GetReadsStatusBodyAndResponseHeaders) {
    auto r = WebRequest::Get(http.url("/hello"));
    r->SetRequestHeader("X-Client", "bridge");
    // Creating a request does not send it; nothing moves before Send().
    EXPECT_FALSE(r->isDone());
    ASSERT_TRUE(Finish(r->Send()));
    EXPECT_EQ(r->responseCode(), 200);
    EXPECT_EQ(r->error(), "");
    EXPECT_EQ(r->text(), "hello world");
    EXPECT_EQ(r->bytes().size(), 11u);
    // The server wrote "X-Greeting": header names are matched without regard to case.
    EXPECT_EQ(r->GetResponseHeader("x-greeting"), "hi");
    EXPECT_EQ(WebRequest::activeCount(), 0u);
    const auto seen = http.seen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "GET");
    EXPECT_EQ(seen[0].headers.find("X-Client")->second, "bridge");
}

TEST_F(WebRequestTest, PutSendsItsBodyAndPostSendsEscapedFormFields) {
    auto put = WebRequest::Put(http.url("/store"), "raw bytes & more");
    auto post = WebRequest::Post(http.url("/form"), {{"name", "Anna Lee"}, {"note", "a&b=c ü"}});
    // A space becomes %20 and not a plus sign, & and = are escaped so that they cannot split the
    // field, and ü gives one escape for each of its two UTF-8 bytes.
    EXPECT_EQ(post->requestBody(), "name=Anna%20Lee&note=a%26b%3Dc%20%C3%BC");
    // Both are sent before either is waited for, so two requests are in flight together.
    put->Send();
    post->Send();
    ASSERT_TRUE(Finish(*put));
    ASSERT_TRUE(Finish(*post));
    EXPECT_EQ(put->text(), "stored raw bytes & more");
    EXPECT_EQ(post->text(), "Anna Lee|a&b=c ü");
    EXPECT_EQ(std::string(put->methodName()), "PUT");
    // The two may arrive in either order, so each is recognised by its method, not by its
    // position.
    for (const auto& s : http.seen()) {
        if (s.method == "POST") EXPECT_EQ(s.contentType, "application/x-www-form-urlencoded");
        else EXPECT_EQ(s.method, "PUT");
    }
}

TEST_F(WebRequestTest, FailuresCarryAnErrorText) {
    struct Case {
        std::string url;
        // 0 when no HTTP answer came at all, as with a refused connection, a file or an unknown
        // scheme.
        long code;
        std::string errorHas;
    };
    const Testing::RefusedPort refused;
    // Only a fragment of each text is compared. "onnect" and "rotocol" lack their first letter, so
    // they match with or without a capital.
    const Case cases[] = {
        {http.url("/missing"), 404, "HTTP 404"},
        {"http://127.0.0.1:" + std::to_string(refused.port()) + "/", 0, "onnect"},   // refused
        {"file:///nonexistent/bridge/herd.txt", 0, "/nonexistent/bridge/herd.txt"},
        {"gopher://127.0.0.1/", 0, "rotocol"},
    };
    for (const Case& c : cases) {
        auto r = WebRequest::Get(c.url);
        ASSERT_TRUE(Finish(r->Send())) << c.url;
        EXPECT_EQ(r->responseCode(), c.code) << c.url;
        EXPECT_NE(r->error().find(c.errorHas), std::string::npos) << c.url << ": " << r->error();
    }
}

TEST_F(WebRequestTest, ABodyPastItsLimitFailsTheRequestSayingSo) {
    struct Case {
        const char* path;
        const char* errorHas;
    };
    // The two ways to pass the limit: an announced length of 2 × 1048576 can be refused from the
    // header alone, while a body without a length is caught only once too much has come. The texts
    // differ accordingly.
    for (const Case& c : {Case{"/big", "the body's announced 2097152 bytes are more than the limit of 1048576"},
                          Case{"/streamed", "the body is longer than the limit of 1048576 bytes"}}) {
        auto r = WebRequest::Get(http.url(c.path));
        EXPECT_EQ(r->maxBodyBytes, WebRequest::DEFAULT_MAX_BODY_BYTES) << "256 MB unless set";
        r->maxBodyBytes = 1 << 20;
        ASSERT_TRUE(Finish(r->Send())) << c.path;
        EXPECT_EQ(r->error(), c.errorHas) << c.path;
        EXPECT_TRUE(r->bytes().empty()) << c.path << ": what came is not kept";

        // The same address without the lower limit succeeds, so the failure above came from the
        // limit and not from the route.
        auto whole = WebRequest::Get(http.url(c.path));
        ASSERT_TRUE(Finish(whole->Send())) << c.path;
        EXPECT_EQ(whole->error(), "") << c.path;
        EXPECT_EQ(whole->bytes().size(), 2u << 20) << c.path << ": within the default limit";
    }
}

TEST_F(WebRequestTest, ErrorStatusKeepsTheBody) {
    // A 404 counts as an error, yet its body stays readable, unlike a body that passed its limit.
    auto r = WebRequest::Get(http.url("/missing"));
    ASSERT_TRUE(Finish(r->Send()));
    EXPECT_EQ(r->text(), "no such page");
}

TEST_F(WebRequestTest, TimeOutEndsTheRequestWithCurlsText) {
    auto r = WebRequest::Get(http.url("/slow"));
    // In seconds, and so shorter than the 1.5 seconds the route sleeps.
    r->timeout = 1;
    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(Finish(r->Send()));
    // Below the route's 1500 ms, so the end can only have come from the time-out and not from the
    // late reply.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 1450ms);
    EXPECT_NE(r->error().find("timed out"), std::string::npos) << r->error();
    EXPECT_TRUE(r->text().empty());
}

TEST_F(WebRequestTest, FileUrlsReadBytesAndDecodeImages) {
    const auto text = TempFile("a.txt", {'b', 'y', 't', 'e', 's'});
    auto plain = WebRequest::Get("file://" + text.string());
    ASSERT_TRUE(Finish(plain->Send()));
    EXPECT_EQ(plain->error(), "");
    EXPECT_EQ(plain->text(), "bytes");

    const auto png = TempFile("b.png", kPng);
    auto image = WebRequest::GetTexture("file://" + png.string());
    ASSERT_TRUE(Finish(image->Send()));
    // Asserted first, so that a failed load shows its error text and the pixel checks are not
    // reached.
    ASSERT_EQ(image->error(), "");
    ASSERT_TRUE(image->texture());
    EXPECT_EQ(image->texture()->width(), 2);
    EXPECT_EQ(image->texture()->height(), 1);
    EXPECT_EQ(image->texture()->GetPixel(0, 0).r, 255);
    EXPECT_EQ(image->texture()->GetPixel(1, 0).b, 255);
    // Both files lie in the same directory, so removing the parent of one clears both.
    std::filesystem::remove_all(text.parent_path());
}

TEST_F(WebRequestTest, ImageRequestsDecodeOrReportWhyNot) {
    auto good = WebRequest::GetTexture(http.url("/image.png"));
    auto bad = WebRequest::GetTexture(http.url("/hello"));
    good->Send();
    bad->Send();
    ASSERT_TRUE(Finish(*good));
    ASSERT_TRUE(Finish(*bad));
    ASSERT_TRUE(good->texture());
    EXPECT_EQ(good->texture()->width(), 2);
    // The transfer itself succeeded and the status is 200; only decoding failed. A caller that
    // looks at the status alone would miss it, so the error text has to be checked.
    EXPECT_FALSE(bad->texture());
    EXPECT_NE(bad->error().find("not a readable image"), std::string::npos) << bad->error();
    EXPECT_EQ(bad->responseCode(), 200);
}

TEST_F(WebRequestTest, DisposeAbortsARequestInFlight) {
    auto r = WebRequest::Get(http.url("/slow"));
    int completions = 0;
    // Counts completions: disposal must report the end once, and neither the second Dispose nor
    // the later Send may report it again.
    r->completed.Subscribe([&](AsyncOperation*) { ++completions; });
    r->Send();
    // One frame is far shorter than the route's sleep, so the request is still active when it is
    // disposed of.
    Step();
    EXPECT_EQ(WebRequest::activeCount(), 1u);
    r->Dispose();
    // Checked without another step: Dispose finishes the request before it returns.
    EXPECT_TRUE(r->isDone());
    EXPECT_EQ(r->error(), "Request aborted.");
    EXPECT_EQ(WebRequest::activeCount(), 0u);
    r->Dispose();
    r->Send();   // a disposed request is not sent again
    EXPECT_EQ(WebRequest::activeCount(), 0u);
    EXPECT_EQ(completions, 1);
}

TEST_F(WebRequestTest, ARequestNobodyHoldsStillFinishes) {
    bool done = false;
    {
        // The only handle here goes at the end of the block, before a frame has run, so the
        // request must be kept alive by its own activity.
        auto r = WebRequest::Get(http.url("/hello"));
        // The text is compared inside the handler, since the test has no handle to ask later. The
        // cast is valid because the operation passed in is the request itself.
        r->completed.Subscribe([&](AsyncOperation* op) { done = static_cast<WebRequest*>(op)->text() == "hello world"; });
        r->Send();
    }
    const auto end = std::chrono::steady_clock::now() + 10s;
    // Written out because Finish needs a reference to the request, which this test has given up.
    while (!done && std::chrono::steady_clock::now() < end) {
        Step();
        std::this_thread::sleep_for(1ms);
    }
    EXPECT_TRUE(done);
}

// Takes the address by value, as the coroutine outlives the call that made it. The two pointers
// must stay valid until it has resumed, so the test keeps their targets in its own scope while it
// steps.
Coroutine Fetch(std::string url, std::string* got, int64_t* resumedAtFrame) {
    auto r = WebRequest::Get(std::move(url));
    co_await r->Send();
    *got = r->text();
    *resumedAtFrame = Time::frameCount();
}

TEST_F(WebRequestTest, ACoroutineResumesTheFrameTheRequestFinishes) {
    auto* w = GameObject::Create("waiter")->AddComponent<Waiter>();
    std::string got;
    int64_t resumedAt = -1;
    int64_t doneAt = -1;
    WebRequest::Get(http.url("/hello"));   // unrelated, never sent
    w->StartCoroutine(Fetch(http.url("/hello"), &got, &resumedAt));
    const auto end = std::chrono::steady_clock::now() + 10s;
    while (got.empty() && std::chrono::steady_clock::now() < end) {
        Step();
        // Notes the first frame after which no request is active. If the coroutine resumed a frame
        // late, its own frame number would be one higher and the comparison below would fail.
        if (doneAt < 0 && WebRequest::activeCount() == 0) doneAt = Time::frameCount();
        std::this_thread::sleep_for(1ms);
    }
    EXPECT_EQ(got, "hello world");
    EXPECT_EQ(resumedAt, doneAt);
}

TEST(WebRequestEscape, UsesCurlsPercentEncoding) {
    // Even the slash is escaped, so this suits a single part of a URL and not a whole one. é is
    // two UTF-8 bytes and gives two escapes.
    EXPECT_EQ(WebRequest::Escape("a b&c=d/é"), "a%20b%26c%3Dd%2F%C3%A9");
    // Letters, digits and - . _ ~ are the unreserved characters and pass through unchanged.
    EXPECT_EQ(WebRequest::Escape("AZaz09-._~"), "AZaz09-._~");
    EXPECT_EQ(WebRequest::Unescape("a%20b%26c"), "a b&c");
}

}  // namespace
