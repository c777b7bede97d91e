// netserver: our message server on loopback, for demos and tests.
//   netserver [--host 127.0.0.1|::1] [--port P] [--key HEX16] [--max-frame BYTES]
//             [--rule ID | ID=REPLY | ID=REPLY:empty | b:ID]... [--stats ID] [--close-after N] [--for SECONDS]
//             [--max-clients N] [--max-queue BYTES] [--idle SECONDS]
// Prints "listening on PORT" once it accepts, then serves until stopped (or for SECONDS).
#include "tools/Arguments.h"
#include "tools/netserver/MessageServer.h"

#include <chrono>
#include <csignal>
#include <cstring>
#include <iostream>
#include <limits>
#include <thread>

namespace {
// The handler does nothing but set this flag, since little else may be done inside a signal
// handler; volatile sig_atomic_t is a type it may write portably. The wait loop in main polls the
// flag and does the actual shutdown.
volatile std::sig_atomic_t s_Stop = 0;
void OnSignal(int) { s_Stop = 1; }

const char* kUsage =
    "usage: netserver [--host 127.0.0.1|::1] [--port P] [--key HEX16] [--max-frame BYTES]\n"
    "                 [--rule ID|ID=REPLY|ID=REPLY:empty|b:ID]... [--stats ID] [--close-after N] [--for SECONDS]\n"
    "                 [--max-clients N] [--max-queue BYTES] [--idle SECONDS]\n"
    "  --for 0 (the default) serves until stopped; --idle 0 keeps silent clients (default 120 s);\n"
    "  --max-clients (default 32) and --max-queue (answers waiting per client, default 4194304) bound its memory\n";

// Upper bound for both --for and --idle: 31,536,000 seconds.
constexpr double kMostSeconds = 365.0 * 24 * 3600;
}  // namespace

int main(int argc, char** argv) {
    Tools::MessageServer::Options options;
    double seconds = 0;
    try {
        for (int i = 1; i < argc; ++i) {
            const std::string arg = argv[i];
            // Takes the argument after the option and moves i onto it, so the loop's own ++i then
            // steps past it. With "--port 80" at positions 1 and 2, i becomes 2 here and 3 on the
            // next round. The value is taken as it stands, even if it begins with dashes.
            auto value = [&]() -> std::string {
                if (i + 1 >= argc) throw std::invalid_argument(arg + " needs a value");
                return argv[++i];
            };
            // Options are handled strictly left to right, so --help prints the usage only if
            // everything before it parsed.
            if (arg == "--host") options.host = value();
            else if (arg == "--port") options.port = Tools::Port(arg, value());
            else if (arg == "--key") options.settings.key = Tools::MessageServer::ParseKey(value());
            else if (arg == "--max-frame") options.settings.maxFrameLength = Tools::WholeNumber<int32_t>(arg, value(), 0, std::numeric_limits<int32_t>::max());
            else if (arg == "--rule") Tools::MessageServer::AddRule(options, value());
            else if (arg == "--stats") options.statsId = Tools::WholeNumber<int16_t>(arg, value(), 1, std::numeric_limits<int16_t>::max());
            else if (arg == "--close-after") options.closeAfter = Tools::WholeNumber<int>(arg, value(), 0, std::numeric_limits<int>::max());
            else if (arg == "--for") seconds = Tools::Seconds(arg, value(), 0, kMostSeconds);
            else if (arg == "--max-clients") options.maxClients = Tools::WholeNumber<int>(arg, value(), 1, 100000);
            else if (arg == "--max-queue") options.maxQueuedBytes = Tools::WholeNumber<size_t>(arg, value(), 1024, size_t(1) << 40);
            else if (arg == "--idle") options.idleSeconds = Tools::Seconds(arg, value(), 0, kMostSeconds);
            else if (arg == "--help") { std::cout << kUsage; return 0; }
            else throw std::invalid_argument("unknown option " + arg);
        }
        // Declared inside the try block so that an exception after Start still runs the
        // destructor, which stops the server, before the handler below reports the error.
        Tools::MessageServer server(options);
        server.Start();
        // Asks the server for the port because options.port may be 0, meaning any free one.
        // std::endl flushes, so a script reading through a pipe sees the line at once.
        std::cout << "listening on " << server.port() << std::endl;
        std::signal(SIGINT, OnSignal);
        std::signal(SIGTERM, OnSignal);
        // With seconds at 0 this deadline has already passed, but the loop tests seconds <= 0
        // first and ignores it. Sleeping in 20 ms steps bounds how late a signal or the deadline
        // is noticed.
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!s_Stop && (seconds <= 0 || std::chrono::steady_clock::now() < end)) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        server.Stop();
        return 0;
    } catch (const std::exception& e) {
        // Bad options and a failed Start both end here with exit code 2.
        std::cerr << "netserver: " << e.what() << "\n" << kUsage;
        return 2;
    }
}
