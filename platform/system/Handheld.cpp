#include "platform/system/Handheld.h"
#include "platform/core/Log.h"
#include "platform/system/SystemInfo.h"

#include <SDL.h>

#include <charconv>
#include <string>

namespace Engine {

namespace {

int s_Requested = 0;

// The first connected controller that can rumble, or nullptr. Controllers are looked for only when
// a window host already runs SDL: a headless run never touches the input devices.
SDL_GameController* Rumbler() {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return nullptr;
    if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER) && SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return nullptr;
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (!SDL_IsGameController(i)) continue;
        SDL_GameController* c = SDL_GameControllerOpen(i);   // SDL keeps one handle per device
        if (c && SDL_GameControllerHasRumble(c)) return c;
    }
    return nullptr;
}

}  // namespace

void Handheld::Vibrate() { Vibrate(400); }

void Handheld::Vibrate(int milliseconds) {
    if (milliseconds <= 0) return;
    ++s_Requested;
    if (SDL_GameController* c = Rumbler()) {
        SDL_GameControllerRumble(c, 0xC000, 0xC000, static_cast<Uint32>(milliseconds));
        return;
    }
    thread_local std::string line;   // kept: a vibration on every tap writes this line
    char number[16];
    char* end = std::to_chars(number, number + sizeof(number), milliseconds).ptr;
    line.assign("Handheld.Vibrate: ").append(number, static_cast<size_t>(end - number)).append(" ms (no vibration motor on this device)");
    Debug::Log(line);
}

int Handheld::vibrationsRequested() { return s_Requested; }

bool SystemInfo::supportsVibration() { return Rumbler() != nullptr; }

}  // namespace Engine
