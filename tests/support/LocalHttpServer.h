// A real HTTP server on 127.0.0.1 at a free port, on its own thread, for the duration of a test.
// Routes are added before Start. Every request it answered is recorded for the test to read.
#pragma once

#include <httplib.h>

#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace Testing {

class LocalHttpServer {
public:
    struct Seen {
        std::string method, path, body, contentType;
        httplib::Headers headers;
        httplib::Params params;
    };

    LocalHttpServer() = default;
    ~LocalHttpServer() { Stop(); }
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    httplib::Server& server() { return m_Server; }

    // Binds a free loopback port and starts answering; every request is recorded first.
    void Start() {
        m_Server.set_keep_alive_max_count(1);   // close after each answer: Stop need not wait for idle clients
        m_Server.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response&) {
            std::lock_guard guard(m_Lock);
            m_Seen.push_back({req.method, req.path, req.body, req.get_header_value("Content-Type"), req.headers, req.params});
            return httplib::Server::HandlerResponse::Unhandled;
        });
        m_Port = m_Server.bind_to_any_port("127.0.0.1");
        if (m_Port <= 0) throw std::runtime_error("LocalHttpServer: cannot bind 127.0.0.1");
        m_Thread = std::thread([this] { m_Server.listen_after_bind(); });
        while (!m_Server.is_running()) std::this_thread::yield();   // the port already accepts: it was bound
    }
    void Stop() {
        if (!m_Thread.joinable()) return;
        m_Server.stop();
        m_Thread.join();
    }

    int port() const { return m_Port; }
    std::string url(const std::string& path = "") const { return "http://127.0.0.1:" + std::to_string(m_Port) + path; }
    std::vector<Seen> seen() {
        std::lock_guard guard(m_Lock);
        return m_Seen;
    }

private:
    httplib::Server m_Server;
    std::thread m_Thread;
    int m_Port = 0;
    std::mutex m_Lock;
    std::vector<Seen> m_Seen;
};

}  // namespace Testing
