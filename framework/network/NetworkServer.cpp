#include "framework/network/NetworkServer.h"
#include "framework/network/NetworkModule.h"
#include "framework/core/Core.h"
#include "framework/core/EventSystem.h"
#include "framework/core/Extension.h"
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
    // Compared with the current session when the chunk is taken up.
    uint64_t session;
    std::vector<uint8_t> bytes;
};

// The coroutine holds only a weak pointer while it waits, so a ping under way does not keep the
// server alive; if the server is gone by then, the result is dropped. The parameters are values
// because the task outlives the call that started it.
Engine::Coroutine PingTask(std::weak_ptr<NetworkServer> server, std::string host, std::function<void(NetworkServer&, int32_t)> report) {
    const auto ping = Engine::Ping::Start(std::move(host));
    co_await Engine::WaitFor(ping);
    if (const auto self = server.lock()) report(*self, ping->time());
}

}  // namespace

// The buffer size is at least 1, so 0 or a negative value becomes 1. Both cipher directions start
// from the same settings key, and m_Settings keeps that key for the reset in OnConnected.
NetworkServer::NetworkServer(std::string name, int32_t bufferSize, float pingTime, NetworkSettings settings)
    : m_Name(std::move(name)),
      m_BufferSize(std::max(bufferSize, 1)),
      m_PingTime(pingTime),
      m_Settings(settings),
      m_Decoder(settings),
      m_EncryptKey(settings.key) {}

std::shared_ptr<NetworkServer> NetworkServer::Create(std::string name, int32_t bufferSize, float pingTime, NetworkSettings settings) {
    std::shared_ptr<NetworkServer> server(new NetworkServer(std::move(name), bufferSize, pingTime, settings));
    // Set after construction because a weak pointer needs the shared owner to exist first. The
    // server keeps this callback itself, so a strong pointer in it would be a cycle that never
    // frees the server.
    server->m_PingCallback = ObjectCallback([weak = std::weak_ptr<NetworkServer>(server)](const std::any&) {
        if (const auto self = weak.lock()) self->StartPing();
    });
    return server;
}

NetworkServer::~NetworkServer() {
    // No disconnect event follows from here: the handlers' weak pointers can no longer be locked
    // once the destructor runs.
    if (m_Connection) m_Connection->Close();
}

std::string NetworkServer::DisconnectText() const { return Engine::Format(LOG_DISCONNECT, m_Name); }

std::string NetworkServer::localHost() const { return isConnected() && m_Connection ? m_Connection->localHost() : std::string(); }
std::string NetworkServer::remoteHost() const { return isConnected() && m_Connection ? m_Connection->remoteHost() : std::string(); }
int32_t NetworkServer::localPort() const { return isConnected() && m_Connection ? m_Connection->localPort() : 0; }
int32_t NetworkServer::remotePort() const { return isConnected() && m_Connection ? m_Connection->remotePort() : 0; }

// --- Messages ------------------------------------------------------------------------------

void NetworkServer::Register(int16_t id, std::string name, std::function<MessagePtr()> type) {
    // Registering an id again replaces its entry but keeps its first place: 5, 7, 5 leaves the
    // order 5, 7.
    if (!m_MessageMap.contains(id)) m_MessageOrder.push_back(id);
    m_MessageMap[id] = MessageInfo{id, std::move(name), std::move(type)};
}

// Makes a new message through the registered function and binds it to this server. The result is
// null for an unknown id, for an entry without a function, or when the function itself returns
// null, so callers must check it.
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
    // Entries follow the order of first registration, and one that cannot be made stays in the
    // list as null.
    for (const int16_t id : m_MessageOrder) all.push_back(GetMessage(id));
    return all;
}

// --- Connecting ----------------------------------------------------------------------------

void NetworkServer::Post(std::function<void(NetworkServer&)> step) {
    // The step waits with a weak pointer and is dropped if the server has gone; while it runs, the
    // locked pointer keeps the server alive.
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
    // One the main thread ended (a broken stream, Disconnect) drops what of it is still on its way:
    // its bytes belong to no frame, and each would report the end again.
    const ObjectCallback decode([weak](const std::any& arg) {
        const auto self = weak.lock();
        const Chunk& chunk = std::any_cast<const Chunk&>(arg);
        if (self && chunk.session == self->session() && chunk.session != self->m_EndedSession) self->OnDecodeMessage(chunk.bytes);
    });
    m_Connection = Engine::TcpConnection::Create(static_cast<size_t>(m_BufferSize), {
        .onConnect = [weak, session](std::error_code ec) {
            if (const auto self = weak.lock()) self->OnAsyncConnect(session, ec);
        },
        .onReceive = [decode, session](std::span<const uint8_t> bytes) {
            Core::Invoke(decode, Chunk{session, std::vector<uint8_t>(bytes.begin(), bytes.end())});
        },
        .onClosed = [weak, session](Engine::TcpConnection::Cause cause, std::error_code ec) {
            using Cause = Engine::TcpConnection::Cause;
            const auto self = weak.lock();
            if (!self) return;
            if (cause == Cause::PeerClosed || cause == Cause::ReceiveError) return self->DisconnectSession(session, self->DisconnectText(), false, true);
            const std::string reason = cause == Cause::SendQueueFull ? Engine::Format(LOG_SEND_QUEUE, self->m_Name, self->m_Settings.maxSendQueue) : ec.message();
            Engine::Debug::LogError(reason);
            self->DisconnectSession(session, reason, false, true);
        },
    }, static_cast<uint64_t>(std::max<int64_t>(m_Settings.maxSendQueue, 0)));
    m_Connection->Connect(host, static_cast<uint16_t>(std::clamp(port, 0, 65535)), isV6);
}

// Takes the connect result and posts the matching step. On failure the connected flag was never
// set, so only the reason is kept and onConnect is told false, provided the session is still
// current.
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
    // Connected also when the link has ended since (the peer closed at once): what it sent first is
    // on its way behind this step, and the end is told after it, once, by whoever ends the
    // connected state (the link's own handler found it not yet connected).
    uint64_t expected = State(session, false);
    if (m_Connection && (m_Connection->isConnected() || m_Connection->hasEnded()))
        m_State.compare_exchange_strong(expected, State(session, true), std::memory_order_acq_rel);
    if (!isConnected()) {   // no link of this session left to report on
        m_ExceptionMessage = DisconnectText();
        onConnect.Invoke(false, m_ExceptionMessage);
        return;
    }
    m_ExceptionMessage.clear();
    onConnect.Invoke(true, std::string());
    if (m_Connection->hasEnded()) DisconnectSession(session, DisconnectText(), false, true);
    if (m_PingTime <= 0.f) return;
    if (!m_PingTimer) m_PingTimer = std::make_unique<Timer>(m_PingCallback, m_PingTime, 0, std::any(), true);
    else m_PingTimer->Restart(-1.f, -1, false);
}

// --- Disconnecting -------------------------------------------------------------------------

void NetworkServer::Disconnect(bool destroy) {
    // From a completion thread only the TcpConnection's own handlers reach here, through
    // DisconnectSession; a direct call is the main thread's.
    if (m_Connection) m_Connection->Close();
    m_EndedSession = session();
    DisconnectSession(session(), m_ExceptionMessage, destroy, false);
}

// The link broke on our side (a bad stream, a send that failed): it ends as Disconnect ends it, but
// reported once, by whoever ends the connected state first (the peer may have closed it at the same
// moment). Bytes decoded with no link at all are reported as Disconnect reports.
void NetworkServer::Fail(const std::string& reason) {
    m_ExceptionMessage = reason;
    const bool linked = m_Connection != nullptr;
    if (linked) m_Connection->Close();
    m_EndedSession = session();
    DisconnectSession(session(), reason, false, linked);
}

// Ends one session from whichever thread notices it. The exchange succeeds for a single caller: if
// the closed handler and OnUpdate both see session 3 end, the first turns the flag off and the
// second returns without a second event. The rest is posted, so the timer, the message and the
// event are handled in the posted step.
void NetworkServer::DisconnectSession(uint64_t session, std::string reason, bool destroy, bool onlyIfConnected) {
    uint64_t connected = State(session, true);
    const bool ended = m_State.compare_exchange_strong(connected, State(session, false), std::memory_order_acq_rel);
    // The link's own end (a completion, the per-frame check) is reported once, by whoever saw it first.
    if (onlyIfConnected && !ended) return;
    Post([session, reason = std::move(reason), destroy](NetworkServer& self) {
        if (self.m_PingTimer) self.m_PingTimer->Stop(false);
        // A newer session may have begun before this step runs; its state, message and connection
        // must then stay untouched.
        if (session == self.session()) {
            self.m_State.store(State(session, false), std::memory_order_release);
            self.m_ExceptionMessage = reason;
            if (self.m_Connection && self.m_Connection->isClosed()) self.m_Connection.reset();
        }
        // Told even for an older session, unless the caller asked for a silent end.
        if (!destroy) self.onDisconnect.Invoke(reason);
    });
}

void NetworkServer::OnUpdate() {
    // Goes on only when the flag says connected while the connection is missing or no longer up.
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
        Fail(e.what());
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
                Fail(std::string(LOG_ERROR));
                return;
        }
    }
}

namespace {
// The message's text form, with a body over `most` bytes shown by its first ones and its length:
// "7 (Login)\t[0, 1, ..., 63, ...] (70000 bytes)".
std::string LoggedText(const NetworkMessage& message, int32_t most) {
    const std::span<const uint8_t> body = message.buffer().view();
    if (static_cast<int64_t>(body.size()) <= most) return message.ToString();
    std::string bytes = Extension::ToString(body.first(static_cast<size_t>(most)));
    bytes.insert(bytes.size() - 1, ", ...");
    Engine::AppendFormat(bytes, " ({0} bytes)", body.size());
    return Engine::Format(NetworkMessage::FORMAT_NAME, message.id(), message.name().value_or("Null"), bytes);
}
}  // namespace

void NetworkServer::Receive(const MessagePtr& message) {
    if (!message) return;
    m_ReceiveBytes += message->buffer().length();
    onReceive.Invoke(message);
    if (EventSystem::HasEvent(message->id())) EventSystem::Broadcast(message->id(), std::any(message));
    else Engine::Debug::LogError(Engine::Format(LOG_RECEIVE, LoggedText(*message, LOG_BODY_BYTES)));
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
    // The remote host is read now, before the wait. The function captures nothing and gets the
    // server from PingTask once the lock has succeeded.
    Core::StartTask(PingTask(weak_from_this(), remoteHost(), [](NetworkServer& self, int32_t time) {
        self.m_Ping = time;
        self.onPing.Invoke(time);
    }));
}

}  // namespace Framework
