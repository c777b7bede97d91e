// One named TCP client connection to a message server: an asynchronous connect, receives on the
// I/O pool handed to the main thread, frames reassembled and deciphered, a fresh message of the
// registered kind per frame dispatched to listeners and through the EventSystem; frames sent
// enciphered; a periodic ping; traffic counters. Main thread only (isConnected may be read anywhere).
//
//   auto server = Framework::NetworkServer::Create("game", 64 * 1024, 5.f);
//   server->Register<Login>(1, "Login");
//   Framework::EventSystem::Register(1, Framework::EventSystem::Callback([](const std::any&) {}));   // see below
//   server->onConnect += [&](bool ok, const std::string& why) { if (ok) server->Send(login); };
//   server->Connect("127.0.0.1", 7000, false);
//
// A received message goes to onReceive, then through the EventSystem under its identifier; one
// whose identifier has no EventSystem entry logs the error "Can't find out network message
// callback:…" even when an onReceive listener took it. An application that listens on onReceive
// alone registers an empty entry for each identifier, as above.
//
// The per-frame check that notices a dropped connection, and closing every connection at
// shutdown, come from the network module: a program hands Framework::NetworkModule()
// (framework/network/NetworkModule.h) to its host's Options::modules. Without it a connection
// still connects, sends, receives and pings, and the first Connect warns once.
#pragma once

#include "framework/core/ObjectCallback.h"
#include "framework/network/NetworkCipher.h"
#include "framework/network/NetworkFrameDecoder.h"
#include "framework/network/NetworkMessage.h"
#include "framework/network/NetworkSettings.h"
#include "platform/core/Delegate.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Engine {
class TcpConnection;
}

namespace Framework {

class Timer;

class NetworkServer : public std::enable_shared_from_this<NetworkServer> {
public:
    static constexpr int HEAD = NetworkFrameDecoder::HEAD;             // 0x0C03, the first two bytes of every frame
    static constexpr int HEAD_SIZE = NetworkFrameDecoder::HEAD_SIZE;   // header bytes before the body
    static constexpr std::string_view LOG_ERROR = "Unknown error occurred in network.";
    static constexpr std::string_view LOG_HEAD = NetworkFrameDecoder::LOG_HEAD;
    static constexpr std::string_view LOG_LENGTH = NetworkFrameDecoder::LOG_LENGTH;
    static constexpr std::string_view LOG_DISCONNECT = "{0} socket is disconnected.";
    static constexpr std::string_view LOG_GET = "Can't find out network message:{0}({1}).";
    static constexpr std::string_view LOG_RECEIVE = "Can't find out network message callback:{0}.";
    static constexpr std::string_view LOG_SEND_QUEUE = "{0} socket is closed: more than {1} bytes waited to be sent, and the peer took none of them.";
    // LOG_RECEIVE shows a longer body by its first bytes and its length: a peer's frame may be
    // megabytes long, and a line of all its bytes would be tens of megabytes.
    static constexpr int32_t LOG_BODY_BYTES = 64;

    using DecodeResult = NetworkFrameDecoder::DecodeResult;
    using MessagePtr = std::shared_ptr<NetworkMessage>;
    // One registered message kind: `type` makes a new, uninitialised message of it.
    struct MessageInfo {
        int16_t id = 0;
        std::string name;
        std::function<MessagePtr()> type;
    };

    // pingTime: seconds between pings; 0 or less sends none.
    static std::shared_ptr<NetworkServer> Create(std::string name, int32_t bufferSize, float pingTime, NetworkSettings settings = {});
    ~NetworkServer();
    NetworkServer(const NetworkServer&) = delete;
    NetworkServer& operator=(const NetworkServer&) = delete;

    // --- Events (main thread; onSend on the thread that called Send) -------------------------
    Engine::Event<bool, const std::string&> onConnect;        // connected?, reason
    Engine::Event<const std::string&> onDisconnect;           // reason
    Engine::Event<const MessagePtr&> onReceive;               // before the EventSystem broadcast
    Engine::Event<const MessagePtr&> onSend;
    Engine::Event<int32_t> onPing;                            // round trip, milliseconds

    // --- State -----------------------------------------------------------------------------
    const std::string& name() const { return m_Name; }
    bool isConnected() const { return (m_State.load(std::memory_order_acquire) & 1) != 0; }   // any thread
    int32_t ping() const { return m_Ping; }                   // last round trip, ms; 0 before the first, -1: no reply
    int64_t receiveBytes() const { return m_ReceiveBytes; }   // bodies of dispatched messages
    int64_t sendBytes() const { return m_SendBytes; }         // whole frames sent, heads included
    const std::string& exceptionMessage() const { return m_ExceptionMessage; }   // the last error or disconnect reason
    // Both ends in standard text notation; empty and 0 while not connected.
    std::string localHost() const;
    std::string remoteHost() const;
    int32_t localPort() const;
    int32_t remotePort() const;
    const NetworkSettings& settings() const { return m_Settings; }

    // --- Messages --------------------------------------------------------------------------
    void Register(int16_t id, std::string name, std::function<MessagePtr()> type);   // adds or replaces
    template <class T>
    void Register(int16_t id, std::string name) {
        Register(id, std::move(name), [] { return std::make_shared<T>(); });
    }
    MessagePtr GetMessage(int16_t id);                        // initialised; none (and a log line) if not registered
    std::vector<MessagePtr> GetAllMessage();                  // one per kind, in registration order

    // --- Connection ------------------------------------------------------------------------
    // Closes a live connection first, without an onDisconnect for it; onConnect reports the result.
    void Connect(const std::string& host, int32_t port, bool isV6);
    void Send(const MessagePtr& message);                     // queued for the socket, in order
    // onDisconnect follows on the main thread unless destroy. The socket's completion threads end
    // a connection the same way, through DisconnectSession, which touches only the socket (which
    // guards itself) and the atomic state, and hands the reason to the main thread.
    void Disconnect(bool destroy);
    void Receive(const MessagePtr& message);                  // dispatch of one message
    void OnUpdate();                                          // once per frame
    void OnDestroy() { Disconnect(true); }

    // --- Receive path ----------------------------------------------------------------------
    // One received chunk: appends it and dispatches every whole frame it completes.
    void OnDecodeMessage(std::span<const uint8_t> chunk);
    const NetworkFrameDecoder& decoder() const { return m_Decoder; }
    const NetworkCipher::Key& encryptKey() const { return m_EncryptKey; }

private:
    NetworkServer(std::string name, int32_t bufferSize, float pingTime, NetworkSettings settings);
    // Connection state in one word, so a completion thread can end exactly the session it serves:
    // the session number times two, plus one while connected.
    static uint64_t State(uint64_t session, bool connected) { return session << 1 | (connected ? 1u : 0u); }
    uint64_t session() const { return m_State.load(std::memory_order_acquire) >> 1; }
    // Any thread. onlyIfConnected: nothing unless this call is the one that ends the session.
    void DisconnectSession(uint64_t session, std::string reason, bool destroy, bool onlyIfConnected);
    void Fail(const std::string& reason);                                         // main thread
    void OnAsyncConnect(uint64_t session, std::error_code error);                 // a pool thread
    void OnConnected(uint64_t session);                                           // main thread
    void Post(std::function<void(NetworkServer&)> step);                          // to the main thread
    void StartPing();
    std::string DisconnectText() const;
    void WarnWithoutModule() const;

    std::string m_Name;
    int32_t m_BufferSize;
    float m_PingTime;                                         // ping interval, seconds
    NetworkSettings m_Settings;

    std::shared_ptr<Engine::TcpConnection> m_Connection;      // main thread; the current session's socket
    std::atomic<uint64_t> m_State{0};
    uint64_t m_Sessions = 0;                                  // sessions started, main thread
    uint64_t m_EndedSession = 0;                              // the last one the main thread ended; its chunks are dropped

    NetworkFrameDecoder m_Decoder;                            // reassembly and the receive cipher state
    NetworkCipher::Key m_EncryptKey;                          // send-direction cipher state
    std::unordered_map<int16_t, MessageInfo> m_MessageMap;
    std::vector<int16_t> m_MessageOrder;                      // identifiers in first-registration order
    std::string m_ExceptionMessage;                           // main thread
    std::unique_ptr<Timer> m_PingTimer;                       // made at the first successful connection
    ObjectCallback m_PingCallback;
    int32_t m_Ping = 0;
    int64_t m_ReceiveBytes = 0;
    int64_t m_SendBytes = 0;
};

}  // namespace Framework
