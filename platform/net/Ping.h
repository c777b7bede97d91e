// An ICMP echo to a numeric address through an unprivileged datagram ping socket, stepped once per
// frame from the frame loop like the web requests. Main thread only; a coroutine can wait for it.
//
//   auto ping = Engine::Ping::Start("127.0.0.1");
//   co_await *ping;
//   Show(ping->time());   // whole milliseconds, or -1: no reply
#pragma once

#include "platform/core/AsyncOperation.h"

#include <chrono>
#include <memory>
#include <string>

namespace Engine {

class ModuleSetup;

class Ping : public AsyncOperation, public std::enable_shared_from_this<Ping> {
public:
    static constexpr float DEFAULT_TIMEOUT = 2.f;   // seconds without a reply before giving up

    // Sends the echo now. An address that is not numeric IPv4 or IPv6, a refused socket (the
    // system's ping group range excludes us) or a failed send finish at once with no reply.
    static std::shared_ptr<Ping> Start(std::string address, float timeoutSeconds = DEFAULT_TIMEOUT);
    ~Ping() override;
    Ping(const Ping&) = delete;
    Ping& operator=(const Ping&) = delete;

    const std::string& ip() const { return m_Address; }
    int time() const { return m_Time; }             // round trip in whole milliseconds; -1 until a reply, and for none

    // --- Module ----------------------------------------------------------------------------
    static void Install(ModuleSetup& setup);        // hooks the pump into the frame loop
    static void Shutdown();                         // ends every ping in flight with no reply
    static void Update();                           // one pump step
    static size_t activeCount();

private:
    Ping(std::string address, float timeoutSeconds);
    bool Poll();                                    // true once finished
    void End(int time);

    std::string m_Address;
    std::chrono::steady_clock::time_point m_Sent;
    std::chrono::steady_clock::duration m_Timeout;
    int m_Socket = -1;
    bool m_V6 = false;
    uint16_t m_Sequence = 0;
    int m_Time = -1;
};

}  // namespace Engine
