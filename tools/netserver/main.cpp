// netserver: our message server on loopback, for demos and tests.
//   netserver [--host 127.0.0.1|::1] [--port P] [--key HEX16] [--max-frame BYTES]
//             [--rule ID | ID=REPLY | ID=REPLY:empty | b:ID]... [--stats ID] [--close-after N] [--for SECONDS]
// Prints "listening on PORT" once it accepts, then serves until stopped (or for SECONDS).
#include "tools/netserver/MessageServer.h"

#include <chrono>
#include <csignal>
#include <cstring>
#include <iostream>
#include <thread>

namespace {
// The handler only sets this flag and main's loop polls it, so server.Stop() runs on the main
// thread and not inside a signal handler, where very few calls are allowed.
volatile std::sig_atomic_t s_Stop = 0;
void OnSignal(int) { s_Stop = 1; }

const char* kUsage =
    "usage: netserver [--host 127.0.0.1|::1] [--port P] [--key HEX16] [--max-frame BYTES]\n"
    "                 [--rule ID|ID=REPLY|ID=REPLY:empty|b:ID]... [--stats ID] [--close-after N] [--for SECONDS]\n";
}  // namespace

int main(int argc, char** argv) {
    Tools::MessageServer::Options options;
    double seconds = 0;
    // A bad number makes std::stoi or std::stod throw, so it ends in the same catch as an unknown
    // option: message, usage, exit code 2.
    try {
        for (int i = 1; i < argc; ++i) {
            const std::string arg = argv[i];
            // Takes the current option's argument by moving the loop's own i, so the loop's ++i
            // then lands on the next option. For "--port 80 --for 5", i goes from 1 to 2 here and
            // the loop resumes at 3. An option that comes last has nothing to take and throws.
            auto value = [&]() -> std::string {
                if (i + 1 >= argc) throw std::invalid_argument(arg + " needs a value");
                return argv[++i];
            };
            if (arg == "--host") options.host = value();
            else if (arg == "--port") options.port = static_cast<uint16_t>(std::stoi(value()));
            else if (arg == "--key") options.settings.key = Tools::MessageServer::ParseKey(value());
            else if (arg == "--max-frame") options.settings.maxFrameLength = std::stoi(value());
            else if (arg == "--rule") Tools::MessageServer::AddRule(options, value());
            else if (arg == "--stats") options.statsId = static_cast<int16_t>(std::stoi(value()));
            else if (arg == "--close-after") options.closeAfter = std::stoi(value());
            else if (arg == "--for") seconds = std::stod(value());
            else if (arg == "--help") { std::cout << kUsage; return 0; }
            else throw std::invalid_argument("unknown option " + arg);
        }
        Tools::MessageServer server(options);
        server.Start();
        // std::endl flushes, so a script reading this through a pipe gets the port at once and not
        // when the buffer fills.
        std::cout << "listening on " << server.port() << std::endl;
        std::signal(SIGINT, OnSignal);
        std::signal(SIGTERM, OnSignal);
        // Without --for, seconds stays 0 and the loop's "seconds <= 0" test ignores this deadline,
        // so only a signal ends the run. The steady clock keeps the duration right if the system
        // time is changed.
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!s_Stop && (seconds <= 0 || std::chrono::steady_clock::now() < end)) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        server.Stop();
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "netserver: " << e.what() << "\n" << kUsage;
        return 2;
    }
}
