// Reading an input script: the text of a --script file becomes its actions in time order.
#include "app/InputScript.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace App {

using namespace Engine;

namespace {
// Later than any run lasts; also keeps every time a float that converts to a frame count exactly.
constexpr float kLatestTime = 86400.f;
}  // namespace

// Goes line by line and stops at the first bad one by throwing, so a caller gets either the whole
// script or none of it. Lines may stand in any time order; the sort at the end puts them right.
InputScript InputScript::Parse(const std::string& text, const std::string& file) {
    InputScript script;
    script.m_File = file;
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        const auto fail = [&](const std::string& what) {
            throw std::invalid_argument(file + ":" + std::to_string(number) + ": " + what + " in \"" + line + "\"");
        };
        std::istringstream words(line);
        std::string time, verb;
        // A failed read means a blank line. It is tested first, so time[0] is only looked at when
        // there is a character.
        if (!(words >> time) || time[0] == '#') continue;
        Action a;
        a.line = number;
        auto [end, ec] = std::from_chars(time.data(), time.data() + time.size(), a.at);
        // The number must take up the whole word, so "1.5s" is refused. The range is written as a
        // negated test because from_chars also accepts "nan", which fails both comparisons and so
        // is refused too.
        if (ec != std::errc() || end != time.data() + time.size() || !(a.at >= 0.f && a.at <= kLatestTime))
            fail("expected a time in seconds first (0 to 86400)");
        if (!(words >> verb)) fail("expected click, gui, tap or key after the time");
        std::string argument, extra;
        if (verb == "tap") {
            a.kind = Action::Kind::Tap;
        } else if (verb == "click") {
            if (!(words >> argument)) fail("expected the UI path after click");
            a.kind = Action::Kind::Click;
            a.path = argument;
        } else if (verb == "gui") {
            // The control's text may hold spaces, so it is the rest of the line, less the blanks
            // before it. Nothing is then left for the check for extra words below.
            std::getline(words >> std::ws, argument);
            if (argument.empty()) fail("expected the control's text after gui");
            a.kind = Action::Kind::Gui;
            a.path = argument;
        } else if (verb == "key") {
            if (!(words >> argument)) fail("expected the key's name after key");
            a.kind = Action::Kind::Key;
            a.key = KeyCodeFromName(argument);
            if (a.key == KeyCode::None) fail("unknown key \"" + argument + "\"");
        } else {
            fail("unknown action \"" + verb + "\" (click, gui, tap or key)");
        }
        if (words >> extra) fail("unexpected \"" + extra + "\" at the end");
        script.m_Actions.push_back(std::move(a));
    }
    // Stable, so actions with equal times keep their file order. Tick order and lastTime(), which
    // takes the last element, both rest on this sort.
    std::stable_sort(script.m_Actions.begin(), script.m_Actions.end(), [](const Action& x, const Action& y) { return x.at < y.at; });
    return script;
}

InputScript InputScript::Load(const std::string& file) {
    namespace fs = std::filesystem;
    // With an error code the query does not throw. A missing path passes both checks below and is
    // refused when the open fails.
    std::error_code ec;
    const fs::file_status status = fs::status(file, ec);
    if (fs::is_directory(status)) throw std::invalid_argument("--script: \"" + file + "\" is a folder, not a script");
    // Tested before the open, since opening a pipe that has no writer would wait for one.
    if (fs::exists(status) && !fs::is_regular_file(status))
        throw std::invalid_argument("--script: \"" + file + "\" is no regular file (a device or a pipe); a script is a text file");
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::invalid_argument("--script: cannot read \"" + file + "\"");
    std::string text;
    // On failure file_size gives the largest value of its type; the minimum keeps the reservation
    // at 16 MiB at most. It is only a first guess, the loop below counts what is really read.
    text.reserve(static_cast<size_t>(std::min<uint64_t>(fs::file_size(file, ec), MAX_FILE_BYTES)));
    char chunk[64 * 1024];
    // The last, short chunk makes read() fail but still leaves its bytes in the buffer, which
    // gcount() tells; without that half of the test the end of the file would be lost.
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {   // to the end, also of a file that grew since
        text.append(chunk, static_cast<size_t>(in.gcount()));
        if (text.size() > MAX_FILE_BYTES)
            throw std::invalid_argument("--script: \"" + file + "\" is larger than " + std::to_string(MAX_FILE_BYTES >> 20) + " MiB; a script is read whole");
    }
    // Tells a read error from the plain end of the file, which also ends the loop.
    if (in.bad()) throw std::invalid_argument("--script: cannot read \"" + file + "\"");
    return Parse(text, file);
}

}  // namespace App
