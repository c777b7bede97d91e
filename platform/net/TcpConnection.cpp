#include "platform/net/TcpConnection.h"
#include "platform/net/IoPool.h"

#include <asio/bind_executor.hpp>
#include <asio/connect.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/post.hpp>
#include <asio/strand.hpp>
#include <asio/write.hpp>

#include <deque>

namespace Engine {

using asio::ip::tcp;

struct TcpConnection::Impl {
    Impl(size_t receiveBufferSize, Handlers h)
        : strand(asio::make_strand(IoPool::context())), socket(strand), resolver(strand),
          landing(std::max<size_t>(receiveBufferSize, 1)), handlers(std::move(h)) {}

    asio::strand<asio::io_context::executor_type> strand;
    // Strand only: the socket, the resolver, the landing buffer and the write queue.
    tcp::socket socket;
    tcp::resolver resolver;
    std::vector<uint8_t> landing;            // every receive lands here
    std::deque<std::vector<uint8_t>> writes; // waiting for the write in progress
    std::vector<std::vector<uint8_t>> writing;   // being written, gathered

    std::mutex sendLock;                     // guards the two below, which any thread's Send reaches
    std::vector<std::vector<uint8_t>> handed;   // sent, not yet on the strand
    bool flushPosted = false;                // a step that moves `handed` to the strand is on its way
    tcp::resolver::results_type endpoints;   // what the host resolved to, tried in order
    Handlers handlers;

    mutable std::mutex endpointLock;         // guards the two endpoints, read from any thread
    tcp::endpoint local, remote;
};

TcpConnection::TcpConnection(size_t receiveBufferSize, Handlers handlers, uint64_t maxQueuedBytes)
    : m(std::make_unique<Impl>(receiveBufferSize, std::move(handlers))), m_MaxQueued(maxQueuedBytes) {}

std::shared_ptr<TcpConnection> TcpConnection::Create(size_t receiveBufferSize, Handlers handlers, uint64_t maxQueuedBytes) {
    return std::shared_ptr<TcpConnection>(new TcpConnection(receiveBufferSize, std::move(handlers), maxQueuedBytes));
}

TcpConnection::~TcpConnection() {
    std::error_code ignored;
    m->socket.close(ignored);   // the last owner: no handler is pending any more
}

namespace {
// Handlers of one connection, bound to its strand and keeping it alive while they wait.
template <class F>
auto OnStrand(asio::strand<asio::io_context::executor_type>& strand, F f) {
    return asio::bind_executor(strand, std::move(f));
}
}  // namespace

void TcpConnection::Connect(std::string host, uint16_t port, bool isV6) {
    asio::post(m->strand, [self = shared_from_this(), host = std::move(host), port, isV6] {
        if (self->isClosed()) return;
        self->m->resolver.async_resolve(
            isV6 ? tcp::v6() : tcp::v4(), host, std::to_string(port), tcp::resolver::numeric_service,
            OnStrand(self->m->strand, [self](const std::error_code& ec, tcp::resolver::results_type results) {
                if (self->isClosed()) return;
                if (ec) return self->m->handlers.onConnect(ec);
                self->m->endpoints = std::move(results);
                self->ConnectTo(0, {});
            }));
    });
}

// One endpoint after another, each on a socket opened with our receive buffer size.
void TcpConnection::ConnectTo(size_t endpoint, std::error_code last) {
    if (isClosed()) return;
    if (endpoint >= m->endpoints.size()) return m->handlers.onConnect(last ? last : asio::error::host_not_found);
    const tcp::endpoint to = std::next(m->endpoints.begin(), static_cast<std::ptrdiff_t>(endpoint))->endpoint();
    std::error_code ignored;
    m->socket.close(ignored);
    m->socket.open(to.protocol(), last);
    if (last) return ConnectTo(endpoint + 1, last);
    m->socket.set_option(asio::socket_base::receive_buffer_size(static_cast<int>(m->landing.size())), ignored);
    m->socket.async_connect(to, OnStrand(m->strand, [self = shared_from_this(), endpoint](const std::error_code& ec) {
        if (ec) return self->ConnectTo(endpoint + 1, ec);
        self->OnConnected();
    }));
}

void TcpConnection::OnConnected() {
    std::error_code ignored;
    m->socket.set_option(tcp::no_delay(true), ignored);   // messages are small and wanted now
    {
        std::lock_guard guard(m->endpointLock);
        m->local = m->socket.local_endpoint(ignored);
        m->remote = m->socket.remote_endpoint(ignored);
    }
    m_Connected.store(true, std::memory_order_release);
    if (isClosed()) {   // closed while the connect was in flight
        m_Connected.store(false, std::memory_order_release);
        return;
    }
    m->handlers.onConnect({});
    Receive();
}

void TcpConnection::Receive() {
    if (isClosed()) return;
    m->socket.async_read_some(asio::buffer(m->landing), OnStrand(m->strand, [self = shared_from_this()](const std::error_code& ec, size_t n) {
        if (self->isClosed()) return;
        if (ec) return self->Fail(ec == asio::error::eof ? Cause::PeerClosed : Cause::ReceiveError, ec);
        self->m->handlers.onReceive(std::span<const uint8_t>(self->m->landing.data(), n));
        self->Receive();
    }));
}

// Sends of one frame of the caller's are handed over together: one wake-up of the strand per batch.
void TcpConnection::Send(std::vector<uint8_t> bytes) {
    if (bytes.empty()) return;
    // With nothing waiting a send always goes, however long: the peer has taken all before it.
    const uint64_t waiting = m_Queued.fetch_add(bytes.size(), std::memory_order_relaxed);
    if (waiting > 0 && waiting + bytes.size() > m_MaxQueued) {
        m_Queued.fetch_sub(bytes.size(), std::memory_order_relaxed);
        asio::post(m->strand, [self = shared_from_this()] {
            if (self->isConnected()) self->Fail(Cause::SendQueueFull, std::make_error_code(std::errc::no_buffer_space));
        });
        return;
    }
    {
        std::lock_guard guard(m->sendLock);
        m->handed.push_back(std::move(bytes));
        if (m->flushPosted) return;
        m->flushPosted = true;
    }
    asio::post(m->strand, [self = shared_from_this()] {
        std::vector<std::vector<uint8_t>> handed;
        {
            std::lock_guard guard(self->m->sendLock);
            handed.swap(self->m->handed);
            self->m->flushPosted = false;
        }
        if (!self->isConnected()) {
            for (const auto& b : handed) self->m_Queued.fetch_sub(b.size(), std::memory_order_relaxed);
            return;
        }
        for (auto& b : handed) self->m->writes.push_back(std::move(b));
        if (self->m->writing.empty()) self->WriteNext();
    });
}

// Everything queued goes out in one gathered write; what is sent meanwhile waits for the next.
void TcpConnection::WriteNext() {
    m->writing.clear();
    while (!m->writes.empty()) {
        m->writing.push_back(std::move(m->writes.front()));
        m->writes.pop_front();
    }
    std::vector<asio::const_buffer> buffers;
    buffers.reserve(m->writing.size());
    for (const auto& w : m->writing) buffers.emplace_back(asio::buffer(w));
    asio::async_write(m->socket, buffers, OnStrand(m->strand, [self = shared_from_this()](const std::error_code& ec, size_t written) {
        self->m_Queued.fetch_sub(written, std::memory_order_relaxed);
        self->m->writing.clear();
        if (ec) {
            for (const auto& w : self->m->writes) self->m_Queued.fetch_sub(w.size(), std::memory_order_relaxed);
            self->m->writes.clear();
            if (!self->isClosed()) self->Fail(Cause::SendError, ec);
            return;
        }
        if (!self->m->writes.empty() && !self->isClosed()) self->WriteNext();
    }));
}

void TcpConnection::Fail(Cause cause, std::error_code ec) {
    if (m_Closed.exchange(true)) return;
    m_Ended.store(true, std::memory_order_release);
    m_Connected.store(false, std::memory_order_release);
    CloseSocket();
    m->handlers.onClosed(cause, ec);
}

void TcpConnection::Close() {
    if (m_Closed.exchange(true)) return;
    m_Connected.store(false, std::memory_order_release);
    asio::post(m->strand, [self = shared_from_this()] { self->CloseSocket(); });
}

void TcpConnection::CloseSocket() {
    std::error_code ignored;
    m->resolver.cancel();
    if (m->socket.is_open()) {
        m->socket.shutdown(tcp::socket::shutdown_both, ignored);
        m->socket.close(ignored);
    }
}

std::string TcpConnection::localHost() const {
    std::lock_guard guard(m->endpointLock);
    return m->local.port() ? m->local.address().to_string() : std::string();
}

std::string TcpConnection::remoteHost() const {
    std::lock_guard guard(m->endpointLock);
    return m->remote.port() ? m->remote.address().to_string() : std::string();
}

uint16_t TcpConnection::localPort() const {
    std::lock_guard guard(m->endpointLock);
    return m->local.port();
}

uint16_t TcpConnection::remotePort() const {
    std::lock_guard guard(m->endpointLock);
    return m->remote.port();
}

}  // namespace Engine
