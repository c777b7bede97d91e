/*
 * Answers framed, enciphered messages on a loopback port by a table of rules, handling its
 * connections on one thread. Each accepted socket becomes a client that reads bytes, decodes
 * frames, lets the rules queue answers and writes them out, with at most one read and one write
 * pending. The client set and the queues have no lock because only that thread touches them, while
 * the counters are atomic so that others can read them. Handlers hold plain pointers to the
 * server's state, so the thread must be joined before that state goes.
 */
#include "tools/netserver/MessageServer.h"
#include "tools/Arguments.h"
#include "framework/network/NetworkBuffer.h"
#include "framework/network/NetworkCipher.h"
#include "framework/network/NetworkFrameDecoder.h"

#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/post.hpp>
#include <asio/steady_timer.hpp>
#include <asio/write.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <deque>
#include <iostream>
#include <limits>
#include <set>
#include <stdexcept>
#include <thread>

namespace Tools {

using asio::ip::tcp;
using Framework::NetworkFrameDecoder;

struct MessageServer::Impl {
    struct Client;

    Options options;
    asio::io_context io;
    tcp::acceptor acceptor{io};
    std::thread thread;
    std::set<std::shared_ptr<Client>> clients;   // server thread only
    std::atomic<int32_t> clientCount{0};
    std::atomic<int64_t> frames{0}, bytes{0}, rejected{0}, queued{0}, dropped{0};

    // One connected client: its stream, its two cipher states and its write queue. Server thread.
    struct Client : std::enable_shared_from_this<Client> {
        Client(Impl& server, tcp::socket s)
            : owner(server), socket(std::move(s)), idle(server.io), decoder(server.options.settings), sendKey(server.options.settings.key) {}

        Impl& owner;
        tcp::socket socket;
        asio::steady_timer idle;                     // closes the client when it has sent nothing for a while
        NetworkFrameDecoder decoder;
        Framework::NetworkCipher::Key sendKey;
        std::vector<uint8_t> landing = std::vector<uint8_t>(64 * 1024);
        std::vector<std::vector<uint8_t>> writes;    // waiting for the write in progress
        // The pending write points into these bytes, so they must stay as they are until its
        // handler runs; new frames go to `writes` meanwhile.
        std::vector<std::vector<uint8_t>> writing;   // being written
        size_t waiting = 0;                          // bytes of both
        bool counted = true;                         // `waiting` is in the server's count (until closed)
        // Both the read and the write handler call Read; this keeps a second read from filling
        // `landing` at the same time.
        bool reading = false;                        // a read is pending
        int answered = 0;
        bool closing = false;

        // Kept out of the constructor because shared_from_this needs a shared_ptr that already
        // owns the client.
        void Start() {
            WatchIdle();
            Read();
        }

        // Not while its answers pile up: its own frames wait in the socket until they drain.
        void Read() {
            if (closing || reading || waiting > owner.options.maxQueuedBytes) return;
            reading = true;
            // The handler's reference keeps the client alive while the read is pending, even after
            // Close has taken it out of the set.
            socket.async_read_some(asio::buffer(landing), [self = shared_from_this()](const std::error_code& ec, size_t n) {
                self->reading = false;
                if (ec) return self->Close();
                self->WatchIdle();
                self->decoder.Append(std::span<const uint8_t>(self->landing.data(), n));
                self->Decode();
                self->Read();
            });
        }

        // Called again after each read: expires_after cancels the wait in progress, and the new
        // one runs the full time from now. Zero or less turns the watch off.
        void WatchIdle() {
            if (owner.options.idleSeconds <= 0) return;
            idle.expires_after(std::chrono::duration_cast<asio::steady_timer::duration>(std::chrono::duration<double>(owner.options.idleSeconds)));
            idle.async_wait([self = shared_from_this()](const std::error_code& ec) {
                // Moved on since (a cancelled wait, or one that fired just as a read came in).
                if (ec || self->closing || self->idle.expiry() > asio::steady_timer::clock_type::now()) return;
                std::cerr << "netserver: closed a client that sent nothing for " << self->owner.options.idleSeconds << " s\n";
                ++self->owner.dropped;
                self->Close();
            });
        }

        // One read may bring several frames or part of one. LessLength leaves the part in the
        // decoder for the next Append, End clears what has been used up, and an error closes the
        // client.
        void Decode() {
            using Result = NetworkFrameDecoder::DecodeResult;
            for (;;) {
                const Result r = decoder.Decode();
                if (r == Result::LessLength) return;
                if (r == Result::End) return decoder.ClearData();
                if (r == Result::Error) {
                    std::cerr << "netserver: " << decoder.error() << "\n";
                    ++owner.rejected;
                    return Close();
                }
                ++owner.frames;
                owner.bytes += static_cast<int64_t>(NetworkFrameDecoder::HEAD_SIZE + decoder.body().size());
                owner.Answer(*this, decoder.id(), decoder.body());
                // An answer may have closed this very client, through the limit in Send.
                if (closing) return;
                // With closeAfter 2, the first frame makes answered 1 and the second makes it 2,
                // which ends the loop; frames left in the decoder get no answer. A frame without a
                // rule counts too.
                if (owner.options.closeAfter > 0 && ++answered >= owner.options.closeAfter) return CloseAfterWrites();
            }
        }

        // Encodes at once, so the cipher state is used in the order in which the frames go out. A
        // closing client still takes frames while its queue drains, but none once it is empty.
        void Send(int16_t id, std::span<const uint8_t> body) {
            if (closing && writing.empty() && writes.empty()) return;
            // Taken before the new frame is added. With a limit of 1000, a 5000-byte frame on an
            // empty queue passes, while 1200 bytes on top of 900 make 2100, over 2000, and close
            // the client.
            const size_t before = waiting;
            writes.push_back(Framework::NetworkCipher::EncodeFrame(id, body, sendKey));
            Queued(static_cast<int64_t>(writes.back().size()));
            // A client that has taken everything before it gets its answer, however long (a frame
            // may be longer than the limit); only answers piling up on others drop it.
            if (before > 0 && waiting > 2 * owner.options.maxQueuedBytes) {
                std::cerr << "netserver: closed a client that takes none of its answers (" << waiting << " bytes waiting)\n";
                ++owner.dropped;
                return Close();
            }
            // Otherwise the handler of the write in progress sends it; two writes at once could
            // mix their bytes in the stream.
            if (writing.empty()) Write();
        }

        // Once closed, the server's count has already given up these bytes: with 300 waiting,
        // Close takes off 300, and the ended write then lowers only the client's own figure.
        void Queued(int64_t change) {
            waiting = static_cast<size_t>(static_cast<int64_t>(waiting) + change);
            if (counted) owner.queued += change;
        }

        // Everything queued in one gathered write.
        void Write() {
            writing.clear();
            writing.swap(writes);
            std::vector<asio::const_buffer> buffers;
            for (const auto& w : writing) buffers.emplace_back(asio::buffer(w));
            asio::async_write(socket, buffers, [self = shared_from_this()](const std::error_code& ec, size_t) {
                size_t written = 0;
                for (const auto& w : self->writing) written += w.size();
                self->writing.clear();
                // Comes before any Close, which then subtracts only what is left in `writes`.
                self->Queued(-static_cast<int64_t>(written));
                if (ec) return self->Close();
                // Tested before closing, so that frames queued meanwhile still go out.
                if (!self->writes.empty()) return self->Write();
                if (self->closing) return self->Close();
                self->Read();   // if it had stopped for the queue
            });
        }

        void CloseAfterWrites() {
            closing = true;
            if (writing.empty() && writes.empty()) Close();
        }

        // May run more than once, as closing the socket also ends pending operations with an error
        // that leads here; only the call that finds the client in the set changes the counts.
        void Close() {
            closing = true;
            std::error_code ignored;
            idle.cancel();
            socket.shutdown(tcp::socket::shutdown_both, ignored);
            socket.close(ignored);
            if (owner.clients.erase(shared_from_this())) {
                --owner.clientCount;
                owner.queued -= static_cast<int64_t>(waiting);   // what is still waiting goes nowhere
                counted = false;
            }
        }
    };

    void Accept() {
        acceptor.async_accept([this](const std::error_code& ec, tcp::socket socket) {
            if (ec) return;   // stopped
            std::error_code ignored;
            // A negative maxClients counts as 0 and turns everyone away; cast as it is, it would
            // become a huge limit.
            if (clients.size() >= static_cast<size_t>(std::max(options.maxClients, 0))) {
                std::cerr << "netserver: closed a new client: " << clients.size() << " are connected, the most it serves\n";
                ++dropped;
                socket.shutdown(tcp::socket::shutdown_both, ignored);
                socket.close(ignored);
                return Accept();
            }
            socket.set_option(tcp::no_delay(true), ignored);
            auto client = std::make_shared<Client>(*this, std::move(socket));
            clients.insert(client);
            ++clientCount;
            client->Start();
            Accept();
        });
    }

    // The statistics identifier is tested first, so a rule for it has no effect. Decode counts a
    // frame before calling here, so the server's first frame, if it asks for statistics, is told 1
    // frame.
    void Answer(Client& from, int16_t id, std::span<const uint8_t> body) {
        if (id == options.statsId) {
            Framework::NetworkBuffer b;
            b.Push(Framework::Value(clientCount.load()));
            b.Push(Framework::Value(frames.load()));
            b.Push(Framework::Value(bytes.load()));
            return from.Send(id, b.view());
        }
        const auto rules = options.rules.find(id);
        if (rules == options.rules.end()) {
            std::cerr << "netserver: no rule for message " << id << "\n";
            return;
        }
        // All rules for an identifier apply, in the order they were added, so one message can have
        // several answers.
        for (const Rule& rule : rules->second) {
            switch (rule.kind) {
                case Rule::Kind::Echo: from.Send(id, body); break;
                case Rule::Kind::Reply: from.Send(rule.replyId, rule.emptyBody ? std::span<const uint8_t>() : body); break;
                case Rule::Kind::Broadcast: {
                    const auto everyone = clients;   // a failed send may close one
                    for (const auto& c : everyone) c->Send(id, body);
                    break;
                }
            }
        }
    }
};

MessageServer::MessageServer(Options options) : m(std::make_unique<Impl>()) { m->options = std::move(options); }

MessageServer::~MessageServer() { Stop(); }

void MessageServer::Start() {
    const auto address = asio::ip::make_address(m->options.host);
    if (!address.is_loopback()) throw std::invalid_argument("only loopback addresses (127.0.0.1, ::1) are served");
    const tcp::endpoint at(address, m->options.port);
    m->acceptor.open(at.protocol());
    m->acceptor.set_option(tcp::acceptor::reuse_address(true));
    m->acceptor.bind(at);
    m->acceptor.listen();
    // Queued before the thread starts, because run returns at once when it has no work.
    m->Accept();
    m->thread = std::thread([this] { m->io.run(); });
}

// Does nothing when no thread runs, so it may be called twice or before Start. The closing is
// posted because the acceptor and clients belong to the server thread. That thread must not call
// this itself, as it cannot join itself.
void MessageServer::Stop() {
    if (!m->thread.joinable()) return;
    asio::post(m->io, [this] {
        std::error_code ignored;
        m->acceptor.close(ignored);
        const auto everyone = m->clients;
        for (const auto& c : everyone) c->Close();
    });
    m->thread.join();   // run returns once the last handler is gone
}

// Asks the socket, so a configured port 0 gives the port the system chose. Throws when the
// acceptor is not open, as before Start.
uint16_t MessageServer::port() const { return m->acceptor.local_endpoint().port(); }

MessageServer::Stats MessageServer::stats() const {
    return {m->clientCount.load(), m->frames.load(), m->bytes.load(), m->rejected.load(), m->queued.load(), m->dropped.load()};
}

namespace {
// A message identifier a frame can carry: 1 to 32767 (0 and the top half are not identifiers).
int16_t Identifier(const std::string& text) { return WholeNumber<int16_t>("--rule", text, 1, std::numeric_limits<int16_t>::max()); }
}  // namespace

// "5=7:empty" splits at index 1 into 5 and "7:empty"; the ending sets emptyBody and its 6
// characters are cut, leaving 7 as the reply. "b:5=6" is refused. The options change only after
// the whole text has parsed.
void MessageServer::AddRule(Options& options, const std::string& text) {
    try {
        Rule rule;
        std::string rest = text;
        if (rest.starts_with("b:")) {
            rule.kind = Rule::Kind::Broadcast;
            rest = rest.substr(2);
        }
        const auto eq = rest.find('=');
        const auto id = Identifier(rest.substr(0, eq));
        if (eq != std::string::npos) {
            if (rule.kind == Rule::Kind::Broadcast) throw std::invalid_argument(text);
            rule.kind = Rule::Kind::Reply;
            std::string reply = rest.substr(eq + 1);
            if (reply.ends_with(":empty")) {
                rule.emptyBody = true;
                reply.resize(reply.size() - 6);
            }
            rule.replyId = Identifier(reply);
        }
        options.rules[id].push_back(rule);
    } catch (const std::logic_error&) {
        throw std::invalid_argument("a rule is ID, ID=REPLY, ID=REPLY:empty or b:ID with identifiers from 1 to 32767, not \"" + text + "\"");
    }
}

Framework::NetworkSettings::Key MessageServer::ParseKey(const std::string& hex16) {
    Framework::NetworkSettings::Key key{};
    if (hex16.size() != 16 || hex16.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        throw std::invalid_argument("a key is 16 hexadecimal digits, not \"" + hex16 + "\"");
    // Two digits make one byte: "0A" gives 10, "1b" gives 27. The check above is needed because
    // stoi alone would also take a sign, blanks or "0x".
    for (size_t i = 0; i < 8; ++i) key[i] = static_cast<uint8_t>(std::stoi(hex16.substr(2 * i, 2), nullptr, 16));
    return key;
}

}  // namespace Tools
