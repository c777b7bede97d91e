// A small message server of ours for demos and tests: the connection's framing, cipher and body
// encoding, many clients at once on one thread of its own, loopback only. Each registered
// identifier is answered by rules: echo the body back, send it back under another identifier (or
// an empty body under it), or broadcast it to every client. A "stats" identifier is answered with
// the server's counts: int clients, long frames, long bytes (heads included). Its limits (options)
// bound what one client can make it hold: answers waiting for it, clients at once, idle time.
#pragma once

#include "framework/network/NetworkSettings.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Tools {

class MessageServer {
public:
    struct Rule {
        enum class Kind { Echo, Reply, Broadcast } kind = Kind::Echo;
        int16_t replyId = 0;       // Reply: the identifier of the answer
        bool emptyBody = false;    // Reply: answer with no body
    };
    struct Options {
        std::string host = "127.0.0.1";     // 127.0.0.1 or ::1; nothing else is accepted
        uint16_t port = 0;                  // 0: any free port
        Framework::NetworkSettings settings;
        std::map<int16_t, std::vector<Rule>> rules;
        int16_t statsId = 99;
        int closeAfter = 0;                 // close a client after answering this many of its frames; 0: never
        // Limits, so no client can make the server hold without end what it sends or is sent:
        // a client with more answers than this waiting to be written is not read until they
        // drain (it waits, as a sender to a slow reader waits), and one with twice as many (others'
        // broadcasts to it) is closed. An answer to a client with nothing waiting always goes,
        // however long.
        size_t maxQueuedBytes = size_t(4) << 20;
        int maxClients = 32;                // more are closed as they arrive
        double idleSeconds = 120;           // a client that sends nothing for this long is closed; 0: never
    };
    struct Stats {
        int32_t clients = 0;                // connected now
        int64_t frames = 0;                 // whole frames received from all clients
        int64_t bytes = 0;
        int64_t rejected = 0;               // clients closed for a broken stream
        int64_t queued = 0;                 // answers waiting to be written, all clients
        int64_t dropped = 0;                // clients closed by a limit: too many, idle, answers piling up
    };

    explicit MessageServer(Options options);
    ~MessageServer();                       // stops
    MessageServer(const MessageServer&) = delete;
    MessageServer& operator=(const MessageServer&) = delete;

    void Start();                           // binds and listens; throws std::system_error
    void Stop();                            // closes every client, joins the thread
    uint16_t port() const;                  // the bound port, after Start
    Stats stats() const;                    // any thread

    // "1=2" (reply as 2), "1=3:empty", "1" (echo), "b:5" (broadcast); throws std::invalid_argument.
    static void AddRule(Options& options, const std::string& text);
    static Framework::NetworkSettings::Key ParseKey(const std::string& hex16);   // 16 hex digits

private:
    struct Impl;
    std::unique_ptr<Impl> m;
};

}  // namespace Tools
