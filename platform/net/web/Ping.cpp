// A page cannot send ICMP: every ping ends at once with no reply (time -1), as a desktop ping does
// where the system refuses ping sockets. The connection's own round trip still shows what the link takes.
#include "platform/net/Ping.h"
#include "platform/core/Module.h"

#include <algorithm>

namespace Engine {

Ping::Ping(std::string address, float timeoutSeconds)
    : m_Address(std::move(address)),
      m_Sent(std::chrono::steady_clock::now()),
      m_Timeout(std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<float>(std::max(timeoutSeconds, 0.f)))) {}

Ping::~Ping() = default;

std::shared_ptr<Ping> Ping::Start(std::string address, float timeoutSeconds) {
    std::shared_ptr<Ping> ping(new Ping(std::move(address), timeoutSeconds));
    ping->m_V6 = ping->m_Address.find(':') != std::string::npos;
    ping->m_Sequence = 0;   // nothing is sent
    ping->End(-1);
    return ping;
}

bool Ping::Poll() { return true; }

void Ping::End(int time) {
    m_Socket = -1;
    m_Time = time;
    Finish();
}

void Ping::Install(ModuleSetup&) {}
void Ping::Shutdown() {}
void Ping::Update() {}
size_t Ping::activeCount() { return 0; }

}  // namespace Engine
