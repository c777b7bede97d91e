/*
 * Turns the argument list into one CommandLine value, or throws std::invalid_argument at the first
 * argument it cannot accept. Parse walks the list once, splits off an inline value, and lets the
 * branch that matches the option pull its value through a small lambda. Numeric text goes through
 * Number, and through Ranged where whole-number bounds apply, so malformed and out-of-range input
 * is refused before it is stored. Server addresses have their own parser, which uses the same
 * range check for the port.
 */
#include "app/CommandLine.h"
#include "game/play/Levels.h"

#include <charconv>
#include <limits>
#include <stdexcept>

namespace App {

namespace {
template <class T>
T Number(const std::string& option, const std::string& text) {
    // from_chars skips no leading spaces and accepts no plus sign, and for an unsigned T it
    // refuses a minus sign too.
    T value{};
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // An error code covers empty text and a value too large for T. The pointer check covers
    // trailing characters: "12x" parses as 12 but stops at the x, so it is refused.
    if (ec != std::errc() || ptr != end)
        throw std::invalid_argument(option + ": expected a number, got \"" + text + "\"");
    return value;
}

// A whole number in [lowest, highest]; `what` names it in the message ("a level").
template <class T>
T Ranged(const std::string& option, const std::string& text, T lowest, T highest, const char* what) {
    // Text that is no number, or does not fit T, throws in Number with its own message; only a
    // parsed value reaches the bounds, which are both inclusive.
    const T value = Number<T>(option, text);
    if (value < lowest || value > highest)
        throw std::invalid_argument(option + ": expected " + what + " from " + std::to_string(lowest) + " to " +
                                    std::to_string(highest) + ", got " + text);
    return value;
}
}  // namespace

// "host:7000", "127.0.0.1:7000", "[::1]:7000"; an address with colons of its own but no brackets
// ("::1:7000") splits at its last colon.
ServerAddress ServerAddress::Parse(const std::string& address) {
    // The text ends in an open quote; each throw appends the address and the closing quote.
    const char* kExpected = "--server: expected HOST:PORT or [IPv6 address]:PORT, got \"";
    std::string host, port;
    if (address.starts_with('[')) {
        const auto close = address.find(']');
        // A close of 1 means empty brackets. When the bracket is the last character, close + 1
        // equals the length, which compare still allows: it compares an empty piece with ":" and
        // the address is refused.
        if (close == std::string::npos || close == 1 || address.compare(close + 1, 1, ":") != 0) throw std::invalid_argument(kExpected + address + "\"");
        // For "[::1]:7000" close is 4, so the host is the 3 characters from 1, "::1", and the port
        // starts at 6, "7000".
        host = address.substr(1, close - 1);
        port = address.substr(close + 2);
        // Brackets are for IPv6 only, so "[localhost]:7000" is refused.
        if (host.find(':') == std::string::npos) throw std::invalid_argument(kExpected + address + "\"");
    } else {
        const auto colon = address.rfind(':');
        // A colon at 0 would leave the host empty. An empty port, as in "host:", passes here and
        // is refused by the number check below.
        if (colon == std::string::npos || colon == 0) throw std::invalid_argument(kExpected + address + "\"");
        host = address.substr(0, colon);
        port = address.substr(colon + 1);
    }
    if (host.find_first_of("[]") != std::string::npos) throw std::invalid_argument(kExpected + address + "\"");   // brackets only around it
    // The port is parsed as int so that 70000 gets the range message; once within 1 to 65535 it
    // fits uint16_t without loss.
    return {host, static_cast<uint16_t>(Ranged<int>("--server", port, 1, 65535, "a port")), host.find(':') != std::string::npos};
}

const char* CommandLine::Usage() {
    return "usage: bridgeherd [options]\n"
           "  --headless            no window, no audio device, null renderer\n"
           "  --offscreen           real rendering without a visible window\n"
           "  --fullscreen          fill the screen\n"
           "  --data-dir DIR        persistent data folder (preferences, log, cache)\n"
           "  --assets DIR          asset folder (default: the installed one, else the source tree's)\n"
           "  --seed N              seed of the shared random generator\n"
           "  --level N             start at level N\n"
           "  --fixed-dt S          game clock step per frame (headless default 1/60)\n"
           "  --frames N            stop after N frames\n"
           "  --autoplay[=MODE]     the built-in player: perfect | good | miss-at=K | random | first\n"
           "  --levels N            with --autoplay: stop after N finished levels\n"
           "  --script FILE         timed input, one line each\n"
           "  --report FILE         JSON report of the run\n"
           "  --dump-level FILE     JSON of every laid-out level\n"
           "  --screenshot FILE     PNG of the last frame\n"
           "  --dev                 development: key A taps, key C empties the level; every log line on stderr\n"
           "  --demo                the engine's demo scene instead of the game\n"
           "  --showcase            the framework showcase: walk, panels, bundles, effects, overlay\n"
           "  --asset-url URL       --showcase: where its bundles are served (default: the built folder)\n"
           "  --server HOST:PORT    --showcase: connect to a message server (tools/netserver); [::1]:PORT for IPv6\n"
           "  --components          JSON of every component templates can name: its fields, their types, enum values\n"
           "  --help                this text\n";
}

// Each element is read as an option, so the program's own name must not be in the list. When an
// option is repeated, the last value wins.
CommandLine CommandLine::Parse(const std::vector<std::string>& args) {
    CommandLine c;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string arg = args[i];
        std::string inlineValue;
        bool hasInline = false;
        // Only the first equals sign splits, so "--report=a=b.json" gives the value "a=b.json". A
        // value given as the next argument is never split, because it is consumed before the loop
        // reaches it.
        if (const auto eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            inlineValue = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
            hasInline = true;
        }
        // Taking the next argument advances the loop's index, so a branch must call this just
        // once. The next argument is taken whatever it looks like: "--report --dev" names a file
        // "--dev" and leaves dev unset.
        auto value = [&]() -> std::string {
            if (hasInline) return inlineValue;
            if (i + 1 >= args.size()) throw std::invalid_argument(arg + ": expected a value after it");
            return args[++i];
        };
        // A switch refuses an inline value, so "--dev=1" throws instead of dropping the 1.
        auto flag = [&] {
            if (hasInline) throw std::invalid_argument(arg + ": takes no value, got \"" + inlineValue + "\"");
            return true;
        };
        if (arg == "--headless") c.headless = flag();
        else if (arg == "--offscreen") c.offscreen = flag();
        else if (arg == "--fullscreen") c.fullscreen = flag();
        else if (arg == "--help" || arg == "-h") c.help = flag();
        else if (arg == "--demo") c.demo = flag();
        else if (arg == "--dev") c.dev = flag();
        else if (arg == "--components") c.components = flag();
        else if (arg == "--showcase") c.showcase = flag();
        else if (arg == "--asset-url") c.assetUrl = value();
        else if (arg == "--server") c.server = ServerAddress::Parse(value());
        else if (arg == "--data-dir") c.dataDir = value();
        else if (arg == "--assets") c.assets = value();
        else if (arg == "--seed") c.seed = Number<uint32_t>(arg, value());
        else if (arg == "--level") c.level = Ranged<int>(arg, value(), Game::kFirstLevel, Game::kLastLevel, "a level");
        else if (arg == "--fixed-dt") {
            const float dt = Number<float>(arg, value());
            // Written as a negated test so that "nan", which from_chars accepts for a float, is
            // refused as well: every comparison with it is false.
            if (!(dt > 0.f && dt <= 1.f)) throw std::invalid_argument("--fixed-dt: expected seconds in (0, 1]");
            c.fixedDt = dt;
        } else if (arg == "--frames") c.frames = Ranged<int64_t>(arg, value(), 1, std::numeric_limits<int>::max(), "a frame count");
        else if (arg == "--autoplay") c.autoplay = hasInline ? inlineValue : std::string("perfect");
        else if (arg == "--levels") c.levels = Ranged<int>(arg, value(), 1, Game::kLastLevel, "a level count");
        else if (arg == "--script") c.script = value();
        else if (arg == "--report") c.report = value();
        else if (arg == "--dump-level") c.dumpLevel = value();
        else if (arg == "--screenshot") c.screenshot = value();
        else throw std::invalid_argument("unknown option \"" + args[i] + "\" (see --help)");
    }
    // Checked after the loop because the two options may come in either order.
    if (c.headless && c.offscreen) throw std::invalid_argument("--headless and --offscreen exclude each other");
    return c;
}

}  // namespace App
