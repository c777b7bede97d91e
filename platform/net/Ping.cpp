/*
 * Sends one echo request per Ping and looks for its reply without blocking the frame. Start either
 * ends the ping at once or puts it on the shared active list; Update polls that list, and End
 * closes the socket, stores the time and finishes the operation. Install has to run before Start,
 * or the ping ends with -1. The active list has no lock of its own.
 */
#include "platform/net/Ping.h"
#include "platform/core/Module.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/ip_icmp.h>
#include <netinet/icmp6.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <vector>

namespace Engine {

namespace {

struct PingPump {
    bool installed = false;
    std::vector<std::shared_ptr<Ping>> active;   // sent, not finished
};
PingPump& Pings() {
    static PingPump p;
    return p;
}

std::atomic<uint16_t> s_NextSequence{1};

constexpr uint8_t kEchoRequest4 = 8, kEchoReply4 = 0;
constexpr uint8_t kEchoRequest6 = 128, kEchoReply6 = 129;

}  // namespace

// A negative timeout becomes zero, so the first Poll that finds no reply ends the ping.
Ping::Ping(std::string address, float timeoutSeconds)
    : m_Address(std::move(address)),
      m_Sent(std::chrono::steady_clock::now()),
      m_Timeout(std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<float>(std::max(timeoutSeconds, 0.f)))),
      m_Sequence(s_NextSequence.fetch_add(1)) {}

Ping::~Ping() {
    if (m_Socket >= 0) ::close(m_Socket);
}

std::shared_ptr<Ping> Ping::Start(std::string address, float timeoutSeconds) {
    std::shared_ptr<Ping> ping(new Ping(std::move(address), timeoutSeconds));
    sockaddr_storage to{};
    socklen_t toLength = 0;
    auto* v4 = reinterpret_cast<sockaddr_in*>(&to);
    auto* v6 = reinterpret_cast<sockaddr_in6*>(&to);
    // inet_pton returns 1 only for a numeric address, so a host name fails both attempts and ends
    // with -1.
    if (inet_pton(AF_INET, ping->m_Address.c_str(), &v4->sin_addr) == 1) {
        v4->sin_family = AF_INET;
        toLength = sizeof(sockaddr_in);
    } else if (inet_pton(AF_INET6, ping->m_Address.c_str(), &v6->sin6_addr) == 1) {
        v6->sin6_family = AF_INET6;
        toLength = sizeof(sockaddr_in6);
        ping->m_V6 = true;
    } else {
        ping->End(-1);
        return ping;
    }
    ping->m_Socket = ::socket(to.ss_family, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, ping->m_V6 ? int{IPPROTO_ICMPV6} : int{IPPROTO_ICMP});
    if (ping->m_Socket < 0) {
        ping->End(-1);
        return ping;
    }
    // Type, code, checksum, identifier, sequence, then a little payload. The kernel sets the
    // identifier and the checksum of a datagram ping socket.
    uint8_t packet[16] = {};
    packet[0] = ping->m_V6 ? kEchoRequest6 : kEchoRequest4;
    // The sequence goes out high byte first: 258 is sent as 1, 2, and Poll puts it together the
    // same way.
    packet[6] = static_cast<uint8_t>(ping->m_Sequence >> 8);
    packet[7] = static_cast<uint8_t>(ping->m_Sequence);
    std::memcpy(packet + 8, "bh-ping!", 8);
    // Stamped again just before sending, so parsing the address and opening the socket don't count
    // towards the round trip.
    ping->m_Sent = std::chrono::steady_clock::now();
    if (::sendto(ping->m_Socket, packet, sizeof packet, 0, reinterpret_cast<sockaddr*>(&to), toLength) < 0) {
        ping->End(-1);
        return ping;
    }
    if (!Pings().installed) {
        ping->End(-1);   // nothing would ever step it
        return ping;
    }
    Pings().active.push_back(ping);
    return ping;
}

// Drains the non-blocking socket before looking at the clock, so a reply that is already waiting
// still counts when a slow frame has run past the timeout. Packets that are too short, of another
// type or with another sequence are skipped.
bool Ping::Poll() {
    uint8_t reply[128];
    for (;;) {
        const ssize_t n = ::recv(m_Socket, reply, sizeof reply, 0);
        if (n < 0) break;   // nothing (more) waiting
        const uint16_t sequence = n >= 8 ? static_cast<uint16_t>(reply[6] << 8 | reply[7]) : 0;
        if (n >= 8 && reply[0] == (m_V6 ? kEchoReply6 : kEchoReply4) && sequence == m_Sequence) {
            const auto elapsed = std::chrono::steady_clock::now() - m_Sent;
            End(static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count()));
            return true;
        }
    }
    if (std::chrono::steady_clock::now() - m_Sent < m_Timeout) return false;
    End(-1);
    return true;
}

void Ping::End(int time) {
    // Start can get here before a socket exists; resetting to -1 also keeps the destructor from
    // closing the descriptor twice.
    if (m_Socket >= 0) ::close(m_Socket);
    m_Socket = -1;
    m_Time = time;
    Finish();
}

void Ping::Install(ModuleSetup& setup) {
    PingPump& p = Pings();
    if (p.installed) return;
    p.installed = true;
    setup.AddHook(FrameStage::Input, Delegate<void()>(&Ping::Update), HookOrder::Pings);
}

void Ping::Shutdown() {
    PingPump& p = Pings();
    if (!p.installed) return;
    // Cleared before the pings end, so a ping started by a listener from here on ends at once
    // instead of joining the list.
    p.installed = false;
    const auto inFlight = std::move(p.active);
    p.active.clear();
    for (const auto& ping : inFlight) ping->End(-1);
}

void Ping::Update() {
    PingPump& p = Pings();
    if (p.active.empty()) return;
    // Finished pings leave the list before their listeners run, which may start new ones.
    std::vector<std::shared_ptr<Ping>> polling;
    polling.swap(p.active);
    std::vector<std::shared_ptr<Ping>> waiting;
    for (auto& ping : polling) {
        if (!ping->Poll()) waiting.push_back(std::move(ping));
    }
    // Pings started by listeners during the loop are already in the list; the older ones go back
    // in front of them, which keeps the order of starting.
    p.active.insert(p.active.begin(), waiting.begin(), waiting.end());
}

size_t Ping::activeCount() { return Pings().active.size(); }

}  // namespace Engine
