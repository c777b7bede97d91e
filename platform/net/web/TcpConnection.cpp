// A connection in the page: the browser has no TCP sockets, so the link is a WebSocket (binary
// messages) to a bridge that relays it to the TCP server (websockify in front of the message
// server), at ws://HOST:PORT/ (wss:// when the page itself came over https). The bytes are the
// TCP stream's, in order; message boundaries of the WebSocket mean nothing above. Handlers run on
// the main thread, between frames, as the browser delivers the socket's events.
#include "platform/net/TcpConnection.h"

#include <emscripten/emscripten.h>
#include <emscripten/websocket.h>

namespace Engine {

namespace {
EM_JS(int, bh_page_is_secure, (), { return location.protocol === "https:" ? 1 : 0; });
}  // namespace

struct TcpConnection::Impl {
    Impl(size_t receiveBufferSize, Handlers h) : receiveLimit(std::max<size_t>(receiveBufferSize, 1)), handlers(std::move(h)) {}

    size_t receiveLimit;                     // bytes handed to onReceive at a time, as the TCP form's landing buffer
    Handlers handlers;
    EMSCRIPTEN_WEBSOCKET_T socket = 0;
    std::weak_ptr<TcpConnection> owner;      // what the socket's events reach; gone once the connection is
    std::weak_ptr<TcpConnection>* events = nullptr;   // the events' user data
    std::string host;
    uint16_t port = 0;
    bool opened = false;                     // the bridge accepted: onConnect has said so

    static std::shared_ptr<TcpConnection> Owner(void* data) { return static_cast<std::weak_ptr<TcpConnection>*>(data)->lock(); }

    static EM_BOOL OnOpen(int, const EmscriptenWebSocketOpenEvent*, void* data) {
        if (auto self = Owner(data)) self->OnConnected();
        return EM_TRUE;
    }

    static EM_BOOL OnMessage(int, const EmscriptenWebSocketMessageEvent* e, void* data) {
        auto self = Owner(data);
        if (!self || self->isClosed() || e->isText) return EM_TRUE;
        // In pieces no larger than the landing buffer, as the TCP form receives.
        const size_t limit = self->m->receiveLimit;
        for (uint32_t at = 0; at < e->numBytes && !self->isClosed(); at += static_cast<uint32_t>(limit)) {
            const size_t n = std::min<size_t>(limit, e->numBytes - at);
            self->m->handlers.onReceive(std::span<const uint8_t>(e->data + at, n));
        }
        return EM_TRUE;
    }

    static EM_BOOL OnError(int, const EmscriptenWebSocketErrorEvent*, void* data) {
        auto self = Owner(data);
        if (!self || self->isClosed()) return EM_TRUE;
        if (!self->m->opened) {
            self->m_Closed.store(true, std::memory_order_release);
            self->CloseSocket();
            self->m->handlers.onConnect(std::make_error_code(std::errc::connection_refused));
        } else {
            self->Fail(Cause::ReceiveError, std::make_error_code(std::errc::connection_reset));
        }
        return EM_TRUE;
    }

    static EM_BOOL OnClose(int, const EmscriptenWebSocketCloseEvent* e, void* data) {
        auto self = Owner(data);
        if (!self || self->isClosed()) return EM_TRUE;
        if (!self->m->opened) {
            self->m_Closed.store(true, std::memory_order_release);
            self->CloseSocket();
            self->m->handlers.onConnect(std::make_error_code(std::errc::connection_refused));
        } else if (e->wasClean) {
            self->Fail(Cause::PeerClosed, {});
        } else {
            self->Fail(Cause::ReceiveError, std::make_error_code(std::errc::connection_reset));
        }
        return EM_TRUE;
    }
};

TcpConnection::TcpConnection(size_t receiveBufferSize, Handlers handlers, uint64_t maxQueuedBytes)
    : m(std::make_unique<Impl>(receiveBufferSize, std::move(handlers))), m_MaxQueued(maxQueuedBytes) {}

std::shared_ptr<TcpConnection> TcpConnection::Create(size_t receiveBufferSize, Handlers handlers, uint64_t maxQueuedBytes) {
    auto connection = std::shared_ptr<TcpConnection>(new TcpConnection(receiveBufferSize, std::move(handlers), maxQueuedBytes));
    connection->m->owner = connection;
    return connection;
}

TcpConnection::~TcpConnection() {
    CloseSocket();
    delete m->events;
}

void TcpConnection::Connect(std::string host, uint16_t port, bool isV6) {
    if (isClosed() || m->socket > 0) return;
    if (!emscripten_websocket_is_supported()) {
        m->handlers.onConnect(std::make_error_code(std::errc::not_supported));
        return;
    }
    m->host = host;
    m->port = port;
    const std::string address = isV6 ? "[" + host + "]" : host;
    const std::string url = std::string(bh_page_is_secure() ? "wss://" : "ws://") + address + ":" + std::to_string(port) + "/";
    EmscriptenWebSocketCreateAttributes attributes;
    emscripten_websocket_init_create_attributes(&attributes);
    attributes.url = url.c_str();
    attributes.protocols = "binary";
    const EMSCRIPTEN_WEBSOCKET_T socket = emscripten_websocket_new(&attributes);
    if (socket <= 0) {
        m_Closed.store(true, std::memory_order_release);
        m->handlers.onConnect(std::make_error_code(std::errc::invalid_argument));
        return;
    }
    m->socket = socket;
    m->events = new std::weak_ptr<TcpConnection>(m->owner);
    emscripten_websocket_set_onopen_callback(socket, m->events, &Impl::OnOpen);
    emscripten_websocket_set_onmessage_callback(socket, m->events, &Impl::OnMessage);
    emscripten_websocket_set_onerror_callback(socket, m->events, &Impl::OnError);
    emscripten_websocket_set_onclose_callback(socket, m->events, &Impl::OnClose);
}

void TcpConnection::ConnectTo(size_t, std::error_code) {}   // the browser resolves and connects

void TcpConnection::OnConnected() {
    if (isClosed()) {   // closed while the connect was in flight
        CloseSocket();
        return;
    }
    m->opened = true;
    m_Connected.store(true, std::memory_order_release);
    m->handlers.onConnect({});
}

void TcpConnection::Receive() {}   // the socket's messages arrive by themselves

void TcpConnection::Send(std::vector<uint8_t> bytes) {
    if (bytes.empty() || !isConnected()) return;
    // The browser takes the bytes at once and writes them in order; what it holds unsent is the queue.
    unsigned long long buffered = 0;
    emscripten_websocket_get_buffered_amount(m->socket, &buffered);
    m_Queued.store(buffered, std::memory_order_relaxed);
    // With nothing waiting a send always goes, however long: the peer has taken all before it.
    if (buffered > 0 && buffered + bytes.size() > m_MaxQueued) {
        Fail(Cause::SendQueueFull, std::make_error_code(std::errc::no_buffer_space));
        return;
    }
    if (emscripten_websocket_send_binary(m->socket, bytes.data(), static_cast<uint32_t>(bytes.size())) != EMSCRIPTEN_RESULT_SUCCESS)
        Fail(Cause::SendError, std::make_error_code(std::errc::broken_pipe));
}

void TcpConnection::WriteNext() {}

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
    CloseSocket();
}

void TcpConnection::CloseSocket() {
    if (m->socket <= 0) return;
    emscripten_websocket_close(m->socket, 1000, "closed");
    emscripten_websocket_delete(m->socket);   // its events go with it
    m->socket = 0;
}

std::string TcpConnection::localHost() const { return {}; }   // the browser does not say
std::string TcpConnection::remoteHost() const { return m->opened ? m->host : std::string(); }
uint16_t TcpConnection::localPort() const { return 0; }
uint16_t TcpConnection::remotePort() const { return m->opened ? m->port : 0; }

}  // namespace Engine
