#include "framework/network/NetworkServer.h"
#include "framework/network/NetworkModule.h"
#include "framework/core/Core.h"
#include "framework/core/EventSystem.h"
#include "framework/core/Timer.h"
#include "platform/core/Coroutine.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/net/Ping.h"
#include "platform/net/TcpConnection.h"

#include <algorithm>

namespace Framework {

namespace {

// One receive's bytes on their way to the main thread, with the session they belong to.
struct Chunk {
    uint64_t session;
    std::vector<uint8_t> bytes;
};

Engine::Coroutine PingTask(std::weak_ptr<NetworkServer> server, std::string host, std::function<void(NetworkServer&, int32_t)> report) {
    const auto ping = Engine::Ping::Start(std::move(host));
    co_await Engine::WaitFor(ping);
    if (const auto self = server.lock()) report(*self, ping->time());
}

}  // namespace

NetworkServer::NetworkServer(std::string name, int32_t bufferSize, float pingTime, NetworkSettings settings)
    : m_Name(std::move(name)),
      m_BufferSize(std::max(bufferSize, 1)),
      m_PingTime(pingTime),
      m_Settings(settings),
      m_Decoder(settings),
      m_EncryptKey(settings.key) {}

std::shared_ptr<NetworkServer> NetworkServer::Create(std::string name, int32_t bufferSize, float pingTime, NetworkSettings settings) {
    std::shared_ptr<NetworkServer> server(new NetworkServer(std::move(name), bufferSize, pingTime, settings));
    server->m_PingCallback = ObjectCallback([weak = std::weak_ptr<NetworkServer>(server)](const std::any&) {
        if (const auto self = weak.lock()) self->StartPing();
    });
    return server;
}

NetworkServer::~NetworkServer() {
    if (m_Connection) m_Connection->Close();
}

std::string NetworkServer::DisconnectText() const { return Engine::Format(LOG_DISCONNECT, m_Name); }

std::string NetworkServer::localHost() const { return isConnected() && m_Connection ? m_Connection->localHost() : std::string(); }
std::string NetworkServer::remoteHost() const { return isConnected() && m_Connection ? m_Connection->remoteHost() : std::string(); }
int32_t NetworkServer::localPort() const { return isConnected() && m_Connection ? m_Connection->localPort() : 0; }
int32_t NetworkServer::remotePort() const { return isConnected() && m_Connection ? m_Connection->remotePort() : 0; }

// --- Messages ------------------------------------------------------------------------------

void NetworkServer::Register(int16_t id, std::string name, std::function<MessagePtr()> type) {
    if (!m_MessageMap.contains(id)) m_MessageOrder.push_back(id);
    m_MessageMap[id] = MessageInfo{id, std::move(name), std::move(type)};
}

NetworkServer::MessagePtr NetworkServer::GetMessage(int16_t id) {
    const auto it = m_MessageMap.find(id);
    if (it == m_MessageMap.end() || !it->second.type) {
        Engine::Debug::Log(Engine::Format(LOG_GET, m_Name, id));
        return nullptr;
    }
    MessagePtr message = it->second.type();
    if (message) message->Init(weak_from_this(), id, it->second.name);
    return message;
}

std::vector<NetworkServer::MessagePtr> NetworkServer::GetAllMessage() {
    std::vector<MessagePtr> all;
    all.reserve(m_MessageOrder.size());
    for (const int16_t id : m_MessageOrder) all.push_back(GetMessage(id));
    return all;
}

// --- Connecting ----------------------------------------------------------------------------

void NetworkServer::Post(std::function<void(NetworkServer&)> step) {
    Core::Invoke(ObjectCallback([weak = weak_from_this(), step = std::move(step)](const std::any&) {
        if (const auto self = weak.lock()) step(*self);
    }));
}

void NetworkServer::Connect(const std::string& host, int32_t port, bool isV6) {
    WarnWithoutModule();
    Core::instance();   // the dispatcher that completions hand their results to
    if (isConnected()) Disconnect(true);
    else if (m_Connection) m_Connection->Close();   // an attempt still in flight is abandoned
    const uint64_t session = ++m_Sessions;
    m_State.store(State(session, false), std::memory_order_release);

    const std::weak_ptr<NetworkServer> weak = weak_from_this();
    // Received bytes go to the main thread in posting order; a chunk of an older session is dropped there.
    const ObjectCallback decode([weak](const std::any& arg) {
        const auto self = weak.lock();
        const Chunk& chunk = std::any_cast<const Chunk&>(arg);
        if (self && chunk.session == self->session()) self->OnDecodeMessage(chunk.bytes);
    });
    m_Connection = Engine::TcpConnection::Create(static_cast<size_t>(m_BufferSize), {
        .onConnect = [weak, session](std::error_code ec) {
            if (const auto self = weak.lock()) self->OnAsyncConnect(session, ec);
        },
        .onReceive = [decode, session](std::span<const uint8_t> bytes) {
            Core::Invoke(decode, Chunk{session, std::vector<uint8_t>(bytes.begin(), bytes.end())});
        },
        .onClosed = [weak, session](Engine::TcpConnection::Cause cause, std::error_code ec) {
            const auto self = weak.lock();
            if (!self) return;
            if (cause != Engine::TcpConnection::Cause::SendError) return self->DisconnectSession(session, self->DisconnectText(), false, true);
            Engine::Debug::LogError(ec.message());
            self->DisconnectSession(session, ec.message(), false, true);
        },
    });
    m_Connection->Connect(host, static_cast<uint16_t>(std::clamp(port, 0, 65535)), isV6);
}

void NetworkServer::OnAsyncConnect(uint64_t session, std::error_code error) {
    if (!error) return Post([session](NetworkServer& self) { self.OnConnected(session); });
    const std::string reason = error.message();
    Engine::Debug::LogError(reason);
    Post([session, reason](NetworkServer& self) {
        if (session != self.session()) return;
        self.m_ExceptionMessage = reason;
        self.onConnect.Invoke(false, reason);
    });
}

// The connection's main-thread start: fresh cipher states and an empty stream, then the news.
void NetworkServer::OnConnected(uint64_t session) {
    if (session != this->session()) return;
    m_Decoder.ResetKey();
    m_Decoder.ClearData();   // bytes left over from an earlier connection belong to no frame of this one
    m_EncryptKey = m_Settings.key;
    uint64_t expected = State(session, false);
    if (m_Connection && m_Connection->isConnected())
        m_State.compare_exchange_strong(expected, State(session, true), std::memory_order_acq_rel);
    m_ExceptionMessage.clear();
    onConnect.Invoke(isConnected(), std::string());
    if (m_PingTime <= 0.f) return;
    if (!m_PingTimer) m_PingTimer = std::make_unique<Timer>(m_PingCallback, m_PingTime, 0, std::any(), true);
    else m_PingTimer->Restart(-1.f, -1, false);
}

// --- Disconnecting -------------------------------------------------------------------------

void NetworkServer::Disconnect(bool destroy) {
    // From a completion thread only the TcpConnection's own handlers reach here, through
    // DisconnectSession; a direct call is the main thread's.
    if (m_Connection) m_Connection->Close();
    DisconnectSession(session(), m_ExceptionMessage, destroy, false);
}

void NetworkServer::DisconnectSession(uint64_t session, std::string reason, bool destroy, bool onlyIfConnected) {
    uint64_t connected = State(session, true);
    const bool ended = m_State.compare_exchange_strong(connected, State(session, false), std::memory_order_acq_rel);
    // The link's own end (a completion, the per-frame check) is reported once, by whoever saw it first.
    if (onlyIfConnected && !ended) return;
    Post([session, reason = std::move(reason), destroy](NetworkServer& self) {
        if (self.m_PingTimer) self.m_PingTimer->Stop(false);
        if (session == self.session()) {
            self.m_State.store(State(session, false), std::memory_order_release);
            self.m_ExceptionMessage = reason;
            if (self.m_Connection && self.m_Connection->isClosed()) self.m_Connection.reset();
        }
        if (!destroy) self.onDisconnect.Invoke(reason);
    });
}

void NetworkServer::OnUpdate() {
    if (!isConnected() || (m_Connection && m_Connection->isConnected())) return;
    // A link that ended by itself is reported by its own handler, with the reason it ended for.
    if (m_Connection && m_Connection->hasEnded()) return;
    if (m_Connection) m_Connection->Close();
    DisconnectSession(session(), m_ExceptionMessage, false, true);
}

// --- Sending -------------------------------------------------------------------------------

void NetworkServer::Send(const MessagePtr& message) {
    if (!message) return;
    if (!isConnected() || !m_Connection || !m_Connection->isConnected()) {
        m_ExceptionMessage = DisconnectText();
        Engine::Debug::LogError(m_ExceptionMessage);
        return;
    }
    try {
        const std::vector<uint8_t> body = message->Encode();
        std::vector<uint8_t> frame = NetworkCipher::EncodeFrame(message->id(), body, m_EncryptKey);
        const auto size = static_cast<int64_t>(frame.size());
        m_Connection->Send(std::move(frame));
        m_SendBytes += size;
        onSend.Invoke(message);
    } catch (const std::exception& e) {
        Engine::Debug::LogError(e.what());
        m_ExceptionMessage = e.what();
        Disconnect(false);
    }
}

// --- Receiving -----------------------------------------------------------------------------

void NetworkServer::OnDecodeMessage(std::span<const uint8_t> chunk) {
    m_Decoder.Append(chunk);
    for (;;) {
        switch (m_Decoder.Decode()) {
            case DecodeResult::Succeed: {
                MessagePtr message = GetMessage(m_Decoder.id());
                if (!message) {
                    Engine::Debug::LogError(Engine::Format(LOG_GET, m_Name, m_Decoder.id()));
                    continue;
                }
                try {
                    message->Decode(m_Decoder.body());
                } catch (const std::exception& e) {   // a subclass that cannot read its body still arrives
                    Engine::Debug::LogError(e.what());
                }
                Receive(message);
                continue;
            }
            case DecodeResult::LessLength: return;
            case DecodeResult::End: m_Decoder.ClearData(); return;
            case DecodeResult::Error:
                Engine::Debug::LogError(m_Decoder.error());
                m_Decoder.ClearData();
                m_ExceptionMessage = std::string(LOG_ERROR);
                Disconnect(false);
                return;
        }
    }
}

void NetworkServer::Receive(const MessagePtr& message) {
    if (!message) return;
    m_ReceiveBytes += message->buffer().length();
    onReceive.Invoke(message);
    if (EventSystem::HasEvent(message->id())) EventSystem::Broadcast(message->id(), std::any(message));
    else Engine::Debug::LogError(Engine::Format(LOG_RECEIVE, message->ToString()));
}

// A connection works without the network module, but nothing then checks each frame for a link
// that dropped, and nothing closes it at shutdown: said once, at the first Connect.
void NetworkServer::WarnWithoutModule() const {
    if (!FirstUseWithoutNetworkModule()) return;
    Engine::Debug::LogWarning("NetworkServer \"" + m_Name +
                              "\" connects without the network module: no per-frame check notices a dropped connection and none "
                              "is closed at shutdown. Hand Framework::NetworkModule() to the host's Options::modules.");
}

// --- Ping ----------------------------------------------------------------------------------

void NetworkServer::StartPing() {
    Core::StartTask(PingTask(weak_from_this(), remoteHost(), [](NetworkServer& self, int32_t time) {
        self.m_Ping = time;
        self.onPing.Invoke(time);
    }));
}

}  // namespace Framework
