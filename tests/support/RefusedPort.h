// A loopback port that refuses connections for as long as this object lives: the socket is bound
// but never listens, so no test running in parallel can take the port in the meantime.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>

namespace Testing {

class RefusedPort {
public:
    RefusedPort() : m_Socket(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (m_Socket >= 0 && ::bind(m_Socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
            ::getsockname(m_Socket, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            m_Port = ntohs(address.sin_port);
    }
    ~RefusedPort() {
        if (m_Socket >= 0) ::close(m_Socket);
    }
    RefusedPort(const RefusedPort&) = delete;
    RefusedPort& operator=(const RefusedPort&) = delete;

    uint16_t port() const { return m_Port; }   // 0 when no port could be held

private:
    int m_Socket;
    uint16_t m_Port = 0;
};

}  // namespace Testing
