// One TCP client connection on the shared I/O pool: an asynchronous connect (names are resolved),
// a receive loop into one reused landing buffer, and sends queued and written in order. Every
// socket operation runs on the connection's strand, so Send and Close may be called from any
// thread at any moment, also while a completion is running. Handlers run on pool threads.
//
//   auto c = Engine::TcpConnection::Create(4096, {
//       .onConnect = [](std::error_code ec) { ... },
//       .onReceive = [](std::span<const uint8_t> bytes) { ... },   // valid during the call
//       .onClosed = [](Engine::TcpConnection::Cause cause, std::error_code ec) { ... }});
//   c->Connect("127.0.0.1", 7000, false);
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <system_error>
#include <vector>

namespace Engine {

class TcpConnection : public std::enable_shared_from_this<TcpConnection> {
public:
    enum class Cause {
        PeerClosed,    // the peer closed its side (a receive of 0 bytes)
        ReceiveError,  // a receive failed
        SendError,     // a write failed
        SendQueueFull, // more than the limit sent and not yet written: the peer takes nothing
    };
    static constexpr uint64_t DEFAULT_MAX_QUEUED_BYTES = uint64_t(32) << 20;
    struct Handlers {
        std::function<void(std::error_code)> onConnect;                 // success (empty code) or why not
        std::function<void(std::span<const uint8_t>)> onReceive;        // one receive's bytes
        std::function<void(Cause, std::error_code)> onClosed;           // the link ended by itself; once
    };

    // receiveBufferSize: the landing buffer, and the socket's receive buffer size. maxQueuedBytes:
    // a Send that would leave more than this waiting to be written ends the link (SendQueueFull)
    // instead of holding it without end for a peer that reads nothing; one made while nothing
    // waits goes, however long.
    static std::shared_ptr<TcpConnection> Create(size_t receiveBufferSize, Handlers handlers,
                                                 uint64_t maxQueuedBytes = DEFAULT_MAX_QUEUED_BYTES);
    ~TcpConnection();
    TcpConnection(const TcpConnection&) = delete;
    TcpConnection& operator=(const TcpConnection&) = delete;

    // --- Control (any thread) --------------------------------------------------------------
    void Connect(std::string host, uint16_t port, bool isV6);   // once; receiving starts when it succeeds
    void Send(std::vector<uint8_t> bytes);                      // dropped unless connected; see maxQueuedBytes
    // Shuts both directions down and closes. No handler is called after Close returns, except
    // one that had already begun. Safe to call again.
    void Close();

    // --- State (any thread) ----------------------------------------------------------------
    bool isConnected() const { return m_Connected.load(std::memory_order_acquire); }   // connected, not closed
    bool isClosed() const { return m_Closed.load(std::memory_order_acquire); }
    // The link ended by itself: true before isConnected turns false, so whoever sees the link
    // gone knows that onClosed reports it.
    bool hasEnded() const { return m_Ended.load(std::memory_order_acquire); }
    // Standard text notation and ports of both ends; empty and 0 until connected.
    std::string localHost() const;
    std::string remoteHost() const;
    uint16_t localPort() const;
    uint16_t remotePort() const;
    uint64_t queuedBytes() const { return m_Queued.load(std::memory_order_relaxed); }   // sent, not yet written

private:
    struct Impl;
    TcpConnection(size_t receiveBufferSize, Handlers handlers, uint64_t maxQueuedBytes);
    // Strand only.
    void ConnectTo(size_t endpoint, std::error_code last);   // the endpoint-th address the host resolved to
    void OnConnected();
    void Receive();
    void WriteNext();
    void Fail(Cause cause, std::error_code ec);   // the link ended by itself
    void CloseSocket();

    std::unique_ptr<Impl> m;
    std::atomic<bool> m_Connected{false};
    std::atomic<bool> m_Closed{false};
    std::atomic<bool> m_Ended{false};
    std::atomic<uint64_t> m_Queued{0};
    const uint64_t m_MaxQueued;
};

}  // namespace Engine
