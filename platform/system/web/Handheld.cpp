// The phone's vibration motor through the page: navigator.vibrate (Android browsers buzz; where the
// browser has no vibration, or the page has not been touched yet, it is a logged no-op as on a
// desktop without a motor).
#include "platform/system/Handheld.h"
#include "platform/core/Log.h"
#include "platform/system/SystemInfo.h"

#include <emscripten/emscripten.h>

#include <charconv>
#include <string>

namespace Engine {

namespace {

int s_Requested = 0;

// True when the browser took the request (it refuses before the page's first touch or click).
EM_JS(int, bh_vibrate, (int milliseconds), {
    try {
        return typeof navigator.vibrate === "function" && navigator.vibrate(milliseconds) ? 1 : 0;
    } catch (e) {
        return 0;
    }
});

EM_JS(int, bh_can_vibrate, (), { return typeof navigator.vibrate === "function" ? 1 : 0; });

}  // namespace

void Handheld::Vibrate() { Vibrate(400); }

void Handheld::Vibrate(int milliseconds) {
    if (milliseconds <= 0) return;
    ++s_Requested;
    if (bh_vibrate(milliseconds)) return;
    thread_local std::string line;   // kept: a vibration on every tap writes this line
    char number[16];
    char* end = std::to_chars(number, number + sizeof(number), milliseconds).ptr;
    line.assign("Handheld.Vibrate: ").append(number, static_cast<size_t>(end - number)).append(" ms (no vibration motor on this device)");
    Debug::Log(line);
}

int Handheld::vibrationsRequested() { return s_Requested; }

bool SystemInfo::supportsVibration() { return bh_can_vibrate() != 0; }

}  // namespace Engine
