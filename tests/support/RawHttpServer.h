// A loopback server that answers every connection with bytes the test chose, then closes: for the
// responses no well-behaved server sends (a body cut off, a length that lies), which a real HTTP
// server library will not produce. The answer may be changed between requests.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

namespace Testing {

class RawHttpServer {
public:
    explicit RawHttpServer(std::string answer) : m_Answer(std::move(answer)) {
        m_Listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof at;
        if (m_Listener < 0 || ::bind(m_Listener, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0 || ::listen(m_Listener, 8) != 0 ||
            ::getsockname(m_Listener, reinterpret_cast<sockaddr*>(&at), &size) != 0)
            throw std::runtime_error("RawHttpServer: cannot listen on 127.0.0.1");
        m_Port = ntohs(at.sin_port);
        m_Thread = std::thread([this] { Serve(); });
    }
    ~RawHttpServer() {
        m_Stop = true;
        ::shutdown(m_Listener, SHUT_RDWR);   // wakes the accept
        m_Thread.join();
        ::close(m_Listener);
    }
    RawHttpServer(const RawHttpServer&) = delete;
    RawHttpServer& operator=(const RawHttpServer&) = delete;

    // A whole response: status line, headers, the empty line and what follows it.
    void Answer(std::string answer) {
        std::lock_guard guard(m_Lock);
        m_Answer = std::move(answer);
    }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(m_Port) + path; }
    int answered() const { return m_Answered.load(); }

private:
    void Serve() {
        while (!m_Stop) {
            const int client = ::accept(m_Listener, nullptr, nullptr);
            if (client < 0) return;
            std::string request;
            char buffer[4096];
            while (request.find("\r\n\r\n") == std::string::npos) {
                const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
                if (n <= 0) break;
                request.append(buffer, static_cast<size_t>(n));
            }
            std::string answer;
            {
                std::lock_guard guard(m_Lock);
                answer = m_Answer;
            }
            for (size_t done = 0; done < answer.size();) {
                const ssize_t n = ::send(client, answer.data() + done, answer.size() - done, MSG_NOSIGNAL);
                if (n <= 0) break;
                done += static_cast<size_t>(n);
            }
            ++m_Answered;
            ::close(client);
        }
    }

    int m_Listener = -1;
    int m_Port = 0;
    std::mutex m_Lock;
    std::string m_Answer;
    std::atomic<bool> m_Stop{false};
    std::atomic<int> m_Answered{0};
    std::thread m_Thread;
};

}  // namespace Testing
