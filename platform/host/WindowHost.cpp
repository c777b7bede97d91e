/*
 * Opens an SDL window with an OpenGL context, visible or offscreen, and runs the engine's frames
 * in it. Each pass of Step drains SDL's events into the Input queue, measures or fixes the time
 * step, runs FrameLoop, swaps buffers and then sleeps if a frame cap applies. The constructor
 * acquires SDL, the window, the context, the graphics backend and audio in that order, undoing its
 * SDL work on failure; the destructor releases the backend before the context it needs.
 */
#include "platform/host/WindowHost.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Application.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/Log.h"
#include "platform/core/MainThread.h"
#include "platform/input/Input.h"
#include "platform/render/Graphics.h"
#include "platform/render/gl/GLBackend.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <stdexcept>
#include <thread>
#include <vector>

#include <unistd.h>

namespace Engine {

namespace {

// The range cases rely on letters, digits and function keys being consecutive in both
// enumerations: SDLK_c is SDLK_a + 2, so it becomes KeyCode::A + 2. Keys not listed give None,
// which PumpEvents drops.
KeyCode FromSdl(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9) return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (k - SDLK_F1));
    switch (k) {
        case SDLK_SPACE: return KeyCode::Space;
        case SDLK_RETURN: case SDLK_KP_ENTER: return KeyCode::Return;
        case SDLK_ESCAPE: return KeyCode::Escape;
        case SDLK_BACKSPACE: return KeyCode::Backspace;
        case SDLK_TAB: return KeyCode::Tab;
        case SDLK_DELETE: return KeyCode::Delete;
        case SDLK_BACKQUOTE: return KeyCode::BackQuote;
        case SDLK_UP: return KeyCode::UpArrow;
        case SDLK_DOWN: return KeyCode::DownArrow;
        case SDLK_LEFT: return KeyCode::LeftArrow;
        case SDLK_RIGHT: return KeyCode::RightArrow;
        case SDLK_PAGEUP: return KeyCode::PageUp;
        case SDLK_PAGEDOWN: return KeyCode::PageDown;
        case SDLK_HOME: return KeyCode::Home;
        case SDLK_END: return KeyCode::End;
        case SDLK_LSHIFT: return KeyCode::LeftShift;
        case SDLK_RSHIFT: return KeyCode::RightShift;
        case SDLK_LCTRL: return KeyCode::LeftControl;
        case SDLK_RCTRL: return KeyCode::RightControl;
        case SDLK_LALT: return KeyCode::LeftAlt;
        case SDLK_RALT: return KeyCode::RightAlt;
        default: return KeyCode::None;
    }
}

// SDL numbers the buttons left, middle, right, while the engine uses 0 left, 1 right, 2 middle.
// Other buttons give -1 and are ignored by the caller.
int MouseButton(uint8_t sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT: return 0;
        case SDL_BUTTON_RIGHT: return 1;
        case SDL_BUTTON_MIDDLE: return 2;
        default: return -1;
    }
}

WindowHost* s_Current = nullptr;

// Seconds since the kernel started this process (its start time in /proc/self/stat, kept to the
// clock tick: the middle of that tick is taken), so the loading of the program and its libraries is
// counted too; negative where there is no such record.
double SecondsSinceProcessStart() {
    std::FILE* f = std::fopen("/proc/self/stat", "r");
    if (!f) return -1;
    char line[1024] = {};
    const size_t n = std::fread(line, 1, sizeof line - 1, f);
    std::fclose(f);
    // The last parenthesis is the one wanted, because the program's name may contain parentheses
    // too.
    const char* at = std::strrchr(line, ')');   // after the program's name, which may hold spaces
    if (n == 0 || !at) return -1;
    unsigned long long start = 0;
    // Fields 3 to 21 come first; the start time is field 22.
    if (std::sscanf(at + 1, " %*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %*u %*u %*d %*d %*d %*d %*d %*d %llu", &start) != 1) return -1;
    timespec now{};
    const long ticks = sysconf(_SC_CLK_TCK);
    // The kernel counts the start time from boot, suspended time included, so it must be compared
    // with CLOCK_BOOTTIME and not with the monotonic clock.
    if (ticks <= 0 || clock_gettime(CLOCK_BOOTTIME, &now) != 0) return -1;
    // With 100 ticks per second, a start at tick 12345 is taken as 123.455 s; if the clock now
    // reads 123.900 s, the result is 0.445 s.
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9 - (static_cast<double>(start) + 0.5) / static_cast<double>(ticks);
}

}  // namespace

struct WindowHost::Impl {
    Event<const void*> onSdlEvent;
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    std::chrono::steady_clock::time_point started, lastFrame, nextFrame;
    double realtime = 0.0;
    bool vsync = false;
    std::vector<SDL_FingerID> fingers;   // slot i: engine finger id i; 0 = free
    float pointScale = 1.f;              // drawable pixels per window point
    bool audioOpened = false;

    // Maps SDL's finger ids to small, stable engine ids. Fingers 7 and 9 get slots 0 and 1; when 7
    // lifts, the next new finger reuses slot 0 while 9 keeps slot 1. Without create, an unknown
    // finger gives -1.
    int FingerSlot(SDL_FingerID id, bool create) {
        for (size_t i = 0; i < fingers.size(); ++i)
            if (fingers[i] == id) return static_cast<int>(i);
        if (!create) return -1;
        for (size_t i = 0; i < fingers.size(); ++i)
            if (fingers[i] == 0) {
                fingers[i] = id;
                return static_cast<int>(i);
            }
        fingers.push_back(id);
        return static_cast<int>(fingers.size()) - 1;
    }
};

// m_Engine reads m_Options and not the moved-from parameter. This works because m_Options is
// declared first in the class and so is initialised first.
WindowHost::WindowHost(Options options) : m_Options(std::move(options)), m_Engine({m_Options.modules, m_Options.leaveOut}), m(std::make_unique<Impl>()) {
    m->started = std::chrono::steady_clock::now();
    MainThread::Bind();
    if (m_Options.resetWorld) FrameLoop::Reset();
    Input::Reset();
    Application::ResetQuit();

    const char* driverWanted = std::getenv("SDL_VIDEODRIVER");
    if (m_Options.offscreen) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    } else if (!driverWanted && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        // Asking SDL would only find its invisible drivers (and let display libraries print noise).
        throw HostOpenError("cannot open a window: no display (neither DISPLAY nor WAYLAND_DISPLAY is set)", HostOpenError::Remedy::NoDisplayNeeded);
    } else if (!driverWanted) {
        // Only the display systems that are there, so a failing one cannot fall through to the
        // invisible drivers or let its library print noise.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, std::getenv("WAYLAND_DISPLAY") ? (std::getenv("DISPLAY") ? "wayland,x11" : "wayland") : "x11");
    }
    // SDL blocks the screensaver by default; this hint leaves it enabled.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        // Copied at once, since later SDL calls may overwrite the error text.
        const std::string why = SDL_GetError();
        if (m_Options.offscreen) throw HostOpenError("cannot start offscreen rendering (" + why + ")", HostOpenError::Remedy::NoRendering);
        throw HostOpenError("cannot open a window (" + why + ")", HostOpenError::Remedy::NoDisplayNeeded);
    }
    // A window that nobody can see is not a window: only offscreen runs (or an explicit
    // SDL_VIDEODRIVER, as CI sets) may end up on SDL's invisible drivers.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if (!m_Options.offscreen && !driverWanted && (driver == "offscreen" || driver == "dummy")) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        throw HostOpenError("cannot open a window: no display", HostOpenError::Remedy::NoDisplayNeeded);
    }
    // These attributes only affect windows and contexts created afterwards, so they must come
    // before SDL_CreateWindow.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);     // the scene has its own depth target
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (m_Options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (m_Options.fullscreen && !m_Options.offscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (m_Options.offscreen) flags |= SDL_WINDOW_HIDDEN;
    m->window = SDL_CreateWindow((m_Options.title.empty() ? Application::productName() : m_Options.title).c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                 m_Options.width, m_Options.height, flags);
    if (m->window) m->context = SDL_GL_CreateContext(m->window);
    if (!m->window || !m->context) {
        const std::string why = SDL_GetError();
        // The destructor does not run when the constructor throws, so each failure path from here
        // on must release what was acquired so far.
        if (m->window) SDL_DestroyWindow(m->window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        throw HostOpenError("cannot create an OpenGL 3.3 window (" + why + ")", HostOpenError::Remedy::NoDisplayNeeded);
    }
    SDL_GL_MakeCurrent(m->window, m->context);
    // A window with no frame cap waits for the display; one with a cap paces itself.
    m->vsync = !m_Options.offscreen && Application::targetFrameRate() <= 0 && SDL_GL_SetSwapInterval(1) == 0;
    // Without vsync the swap should not wait for the display: Pace does the waiting in a capped
    // window, and offscreen runs do not wait.
    if (!m->vsync) SDL_GL_SetSwapInterval(0);

    const Vector2Int size = drawableSize();
    int points = 0, ignored = 0;
    SDL_GetWindowSize(m->window, &points, &ignored);
    // Mouse events arrive in window points, but the engine works in drawable pixels. A window 540
    // points wide with a 1080 pixel drawable gives 2; a zero width falls back to 1.
    m->pointScale = points > 0 ? static_cast<float>(size.x) / static_cast<float>(points) : 1.f;
    Screen::SetSize(size.x, size.y);
    Application::SetFocused(true);

    GLBackend::Options gl;
    gl.msaaSamples = m_Options.msaaSamples;
    gl.programCache = m_Options.programCache;
    gl.toWindow = !m_Options.offscreen;
    try {
        Graphics::SetBackend(std::make_unique<GLBackend>(gl));
    } catch (...) {
        SDL_GL_DeleteContext(m->context);
        SDL_DestroyWindow(m->window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        throw;
    }
    // Without a sound device the audio system keeps its null backend and says so once.
    if (m_Options.openAudio && !m_Options.offscreen && installed("audio")) m->audioOpened = AudioSystem::OpenDevice();
    // Both clocks start after the slow setup, so the first frame's step does not include the time
    // spent opening the window.
    m->lastFrame = m->nextFrame = std::chrono::steady_clock::now();
    // Set last, so current() cannot return a host whose construction failed.
    s_Current = this;
}

WindowHost::~WindowHost() {
    // A host created later may have taken over the pointer, so only its present owner clears it.
    if (s_Current == this) s_Current = nullptr;
    if (m_Options.resetWorld) FrameLoop::Reset();
    Input::Reset();
    if (m->audioOpened) AudioSystem::Close();
    // GPU objects go while the context is still current.
    Graphics::SetBackend(nullptr);
    SDL_GL_DeleteContext(m->context);
    SDL_DestroyWindow(m->window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

// Never returns less than 1 in either direction, so Screen does not receive an empty size from
// here.
Vector2Int WindowHost::drawableSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(m->window, &w, &h);
    return {std::max(1, w), std::max(1, h)};
}

void WindowHost::PumpEvents() {
    const float height = static_cast<float>(Screen::height());
    const float scale = m->pointScale;
    // SDL's origin is the top left and the engine's is the bottom left, so y is flipped. At scale
    // 2 and height 1920, the point (10, 20) becomes (20, 1880).
    auto pixels = [&](int x, int y) { return Vector2(static_cast<float>(x) * scale, height - static_cast<float>(y) * scale); };
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        // Listeners get the event first, including the types that the switch ignores.
        m->onSdlEvent.Invoke(&e);
        switch (e.type) {
            case SDL_QUIT: Application::Quit(); break;
            case SDL_MOUSEMOTION: Input::QueueMouseMove(pixels(e.motion.x, e.motion.y)); break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (const int b = MouseButton(e.button.button); b >= 0) {
                    // The move is queued before the button, so the click takes place at its own
                    // position even if no motion event preceded it.
                    Input::QueueMouseMove(pixels(e.button.x, e.button.y));
                    Input::QueueMouseButton(b, e.type == SDL_MOUSEBUTTONDOWN);
                }
                break;
            case SDL_MOUSEWHEEL: Input::QueueScroll(e.wheel.preciseY); break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                Input::SetTouchSupported(true);
                // Only a finger going down may claim a slot. A move or lift of a finger not seen
                // going down is dropped below.
                const int slot = m->FingerSlot(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
                if (slot < 0) break;
                // SDL gives touch positions as fractions of the window, so no point scale is
                // needed: (0.25, 0.25) on a 540 by 960 screen becomes (135, 720).
                const Vector2 p(e.tfinger.x * static_cast<float>(Screen::width()), (1.f - e.tfinger.y) * height);
                const TouchPhase phase = e.type == SDL_FINGERDOWN ? TouchPhase::Began
                                         : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                                                  : TouchPhase::Moved;
                Input::QueueTouch(slot, phase, p);
                // Freed only after the Ended event is queued under this slot; the next finger down
                // may then reuse it.
                if (e.type == SDL_FINGERUP) m->fingers[static_cast<size_t>(slot)] = 0;
                break;
            }
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                // Auto-repeat of a held key is not a new press. Repeated characters still arrive
                // through SDL_TEXTINPUT.
                if (e.key.repeat) break;
                if (const KeyCode k = FromSdl(e.key.keysym.sym); k != KeyCode::None) Input::QueueKey(k, e.type == SDL_KEYDOWN);
                break;
            case SDL_TEXTINPUT: Input::QueueText(e.text.text); break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) Application::SetFocused(true);
                else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) Application::SetFocused(false);
                else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    // Asked for again because the event carries the size in window points, not in
                    // pixels.
                    const Vector2Int size = drawableSize();
                    Screen::SetSize(size.x, size.y);
                }
                break;
            default: break;
        }
    }
}

void WindowHost::Present() {
    SDL_GL_SwapWindow(m->window);
    if (m_FirstPresent == 0.0) {
        glFinish();   // the first frame counts once its pixels are there, not when it is handed over
        const double sinceHost = std::chrono::duration<double>(std::chrono::steady_clock::now() - m->started).count();
        // SecondsSinceProcessStart gives -1 where it cannot tell, and the time since the host was
        // built then wins. Otherwise the longer one counts: 0.30 s and 0.42 s give 0.42 s.
        m_FirstPresent = std::max(sinceHost, SecondsSinceProcessStart());
    }
}

void WindowHost::Pace() {
    const int fps = Application::targetFrameRate();
    if (m_Options.offscreen || m->vsync || fps <= 0) return;
    using namespace std::chrono;
    const auto period = duration_cast<steady_clock::duration>(duration<double>(1.0 / fps));
    // The deadline advances from the previous deadline, not from now, so a sleep that overruns
    // does not slow the average rate.
    m->nextFrame += period;
    const auto now = steady_clock::now();
    // At 60 frames per second the period is about 16.7 ms. A deadline missed by 10 ms is kept, the
    // sleep returns at once and later frames make up the delay; one missed by 40 ms is moved to
    // now.
    if (m->nextFrame < now - period) m->nextFrame = now;   // far behind: do not race to catch up
    else std::this_thread::sleep_until(m->nextFrame);
}

// Quit is checked between frames only, so a quit event pumped in this pass still lets the current
// frame run and be presented.
void WindowHost::Step(int frames) {
    for (int i = 0; i < frames && !Application::isQuitting(); ++i) {
        PumpEvents();
        const auto now = std::chrono::steady_clock::now();
        const float real = std::chrono::duration<float>(now - m->lastFrame).count();
        m->lastFrame = now;
        // Real time adds up unclamped, unlike the step below: a stall of 2 s adds 2 s here but
        // advances the game by 0.1 s at most.
        m->realtime += static_cast<double>(real);
        // A stall (a breakpoint, a dragged window) counts as one long frame of at most 0.1 s.
        const float dt = m_Options.fixedDeltaTime ? *m_Options.fixedDeltaTime : std::clamp(real, 1e-4f, 0.1f);
        FrameLoop::Step(dt, m_Options.fixedDeltaTime ? -1.0 : m->realtime);
        Present();
        ++m_Frames;
        Pace();
    }
}

// The limit is compared with all frames this host has run, not just those of this call: after
// Step(10), Run(100) runs 90 more.
void WindowHost::Run(std::optional<int64_t> maxFrames) {
    while (!Application::isQuitting() && (!maxFrames || m_Frames < *maxFrames)) Step();
}

WindowHost* WindowHost::current() { return s_Current; }
void* WindowHost::sdlWindow() const { return m->window; }
void* WindowHost::glContext() const { return m->context; }
Event<const void*>& WindowHost::onSdlEvent() { return m->onSdlEvent; }

// Takes drawable pixels as they are, without the scaling and flipping that PumpEvents applies to
// real mouse events.
void WindowHost::Press(Vector2 p) { Input::QueuePointer(p, true); }
void WindowHost::Release(Vector2 p) { Input::QueuePointer(p, false); }

}  // namespace Engine
