// The developer overlay in the game: the console, stats and tools pages are added at start-up,
// and F1 shows and hides the overlay's host, which starts hidden so the game looks as it always has.
#pragma once

#include <cstdint>

namespace App {

class DebugOverlay {
public:
    DebugOverlay();                      // adds the pages, hides the host, watches F1
    ~DebugOverlay();
    DebugOverlay(const DebugOverlay&) = delete;
    DebugOverlay& operator=(const DebugOverlay&) = delete;

    static bool shown();

private:
    static void WatchKey();
    uint64_t m_Hook = 0;
};

}  // namespace App
