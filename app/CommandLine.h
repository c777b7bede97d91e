// The options of the bridgeherd program. Parse errors name the option and what was expected.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace App {

// HOST:PORT of a message server, or [ADDRESS]:PORT for an IPv6 address; a host with a colon of its
// own is an IPv6 address.
struct ServerAddress {
    std::string host;                                   // without the brackets
    uint16_t port = 0;
    bool ipv6 = false;

    static ServerAddress Parse(const std::string& address);   // std::invalid_argument as CommandLine::Parse
};

struct CommandLine {
    bool headless = false;
    bool offscreen = false;
    bool fullscreen = false;
    bool help = false;
    bool dev = false;                       // development: keys A and C, every log line on stderr
    bool components = false;                // print the component reference (JSON) and stop
    bool demo = false;                      // the engine's demo scene instead of the game
    bool showcase = false;                  // the framework showcase instead of the game
    std::string assetUrl;                   // --showcase: where the example bundles are served ("" : the built folder)
    std::optional<ServerAddress> server;    // --showcase: a message server to connect to
    std::string dataDir;
    std::string assets;                     // the asset folder ("": app/AssetFolder.h's default)
    std::optional<uint32_t> seed;
    std::optional<int> level;
    std::optional<float> fixedDt;
    std::optional<int64_t> frames;
    std::optional<std::string> autoplay;    // mode; "perfect" when given without one
    std::optional<int> levels;
    std::string script, report, dumpLevel, screenshot;

    // Throws std::invalid_argument with a message for the user.
    static CommandLine Parse(const std::vector<std::string>& args);
    static const char* Usage();
};

}  // namespace App
