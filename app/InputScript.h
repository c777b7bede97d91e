// --script FILE: timed input, one action a line, each at its time in unscaled game seconds since
// the start of the run:
//   "<seconds> click <path>"   press and release on the UI object at that path under the UI root
//   "<seconds> tap"            a press and release on the play area
//   "<seconds> key <name>"     a key pressed and released ("a", "space", "escape", ...)
// Blank lines and lines starting with '#' are skipped. A press lasts one frame; actions due in
// the same frame go out one after the other.
#pragma once

#include "platform/input/KeyCode.h"
#include "platform/math/Vector.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace App {

class InputScript {
public:
    struct Action {
        enum class Kind { Click, Gui, Tap, Key } kind = Kind::Tap;
        float at = 0.f;                  // seconds
        std::string path;                // Click: the UI path; Gui: the control's text
        Engine::KeyCode key = Engine::KeyCode::None;   // Key
        int line = 0;
    };

    // Throws std::invalid_argument naming the file and line of the first bad line.
    static InputScript Parse(const std::string& text, const std::string& file);
    // std::invalid_argument if it cannot be read, is no regular file (a device, a pipe: read
    // whole, they could take all memory) or is larger than MAX_FILE_BYTES.
    static InputScript Load(const std::string& file);
    static constexpr uint64_t MAX_FILE_BYTES = uint64_t(16) << 20;   // some 900,000 lines, more than any run plays

    void Tick();                                       // once a frame, at its end
    bool finished() const { return m_Next >= m_Actions.size() && !m_Held; }
    float lastTime() const { return m_Actions.empty() ? 0.f : m_Actions.back().at; }
    const std::vector<Action>& actions() const { return m_Actions; }

private:
    std::vector<Action> m_Actions;       // by time, in file order at equal times
    size_t m_Next = 0;
    std::optional<Engine::Vector2> m_Held;
    Engine::KeyCode m_HeldKey = Engine::KeyCode::None;
    std::string m_File;
};

}  // namespace App
