// SIGINT and SIGTERM as quit requests, for a host that has no window system to turn them into a
// quit event. While an instance lives, the first such signal is only noted (the host asks the
// application to quit before its next frame); the handlers then reset, so a second signal ends
// the program at once, as it would have without them.
#pragma once

namespace Engine {

class QuitSignals {
public:
    QuitSignals();                    // installs the handlers
    ~QuitSignals();                   // puts back the ones that were there
    QuitSignals(const QuitSignals&) = delete;
    QuitSignals& operator=(const QuitSignals&) = delete;

    static bool received();           // a quit signal arrived since the handlers were installed
};

}  // namespace Engine
