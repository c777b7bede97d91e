// The page's host: the canvas with a WebGL2 context, the browser's pointer, touch and key events
// into Engine::Input, the canvas sized in device pixels (the page's CSS size times the device
// pixel ratio, again on every resize), and focus from the page's visibility. The frame loop runs
// on the browser's animation frames (platform/host/web/ProgramLoop.cpp), which the browser stops
// while the page is hidden; the browser presents each frame when it returns.
#include "platform/host/WindowHost.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Application.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/MainThread.h"
#include "platform/input/Input.h"
#include "platform/render/Graphics.h"
#include "platform/render/gl/GLBackend.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>

namespace Engine {

namespace {

constexpr const char* kCanvas = "#canvas";

KeyCode FromCode(std::string_view code) {
    if (code.size() == 4 && code.substr(0, 3) == "Key" && code[3] >= 'A' && code[3] <= 'Z')
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (code[3] - 'A'));
    if (code.size() == 6 && code.substr(0, 5) == "Digit" && code[5] >= '0' && code[5] <= '9')
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (code[5] - '0'));
    if (code.size() >= 2 && code.size() <= 3 && code[0] == 'F') {
        const int n = code.size() == 2 ? code[1] - '0' : (code[1] - '0') * 10 + (code[2] - '0');
        if (n >= 1 && n <= 12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + n - 1);
    }
    struct Named {
        std::string_view code;
        KeyCode key;
    };
    static constexpr Named kNamed[] = {
        {"Space", KeyCode::Space},         {"Enter", KeyCode::Return},          {"NumpadEnter", KeyCode::Return},
        {"Escape", KeyCode::Escape},       {"Backspace", KeyCode::Backspace},   {"Tab", KeyCode::Tab},
        {"Delete", KeyCode::Delete},       {"Backquote", KeyCode::BackQuote},   {"ArrowUp", KeyCode::UpArrow},
        {"ArrowDown", KeyCode::DownArrow}, {"ArrowLeft", KeyCode::LeftArrow},   {"ArrowRight", KeyCode::RightArrow},
        {"PageUp", KeyCode::PageUp},       {"PageDown", KeyCode::PageDown},     {"Home", KeyCode::Home},
        {"End", KeyCode::End},             {"ShiftLeft", KeyCode::LeftShift},   {"ShiftRight", KeyCode::RightShift},
        {"ControlLeft", KeyCode::LeftControl}, {"ControlRight", KeyCode::RightControl},
        {"AltLeft", KeyCode::LeftAlt},     {"AltRight", KeyCode::RightAlt},
    };
    for (const Named& n : kNamed)
        if (n.code == code) return n.key;
    return KeyCode::None;
}

int MouseButton(unsigned short domButton) {
    switch (domButton) {
        case 0: return 0;   // main
        case 1: return 2;   // middle
        case 2: return 1;   // secondary
        default: return -1;
    }
}

WindowHost* s_Current = nullptr;

}  // namespace

struct WindowHost::Impl {
    Event<const void*> onSdlEvent;   // no SDL in the page: never raised
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = 0;
    double started = 0, lastFrame = 0;   // ms on the page's clock
    double realtime = 0;
    double pixelRatio = 1;               // device pixels per CSS pixel
    long touchIds[10] = {};              // slot i: engine finger id i; the browser's identifier + 1, 0 = free
    long primaryTouch = 0;               // the touch that also drives mouse button 0, as SDL's touch mouse does; 0 none
    bool audioOpened = false;

    int FingerSlot(long id, bool create) {
        for (int i = 0; i < 10; ++i)
            if (touchIds[i] == id + 1) return i;
        if (!create) return -1;
        for (int i = 0; i < 10; ++i)
            if (touchIds[i] == 0) {
                touchIds[i] = id + 1;
                return i;
            }
        return -1;
    }

    // CSS pixels relative to the canvas → drawable pixels, origin bottom-left.
    Vector2 Pixels(double cssX, double cssY) const {
        return {static_cast<float>(cssX * pixelRatio), static_cast<float>(Screen::height()) - static_cast<float>(cssY * pixelRatio)};
    }

    // The canvas's backing store follows its CSS size in device pixels.
    void Resize() {
        double cssWidth = 0, cssHeight = 0;
        emscripten_get_element_css_size(kCanvas, &cssWidth, &cssHeight);
        pixelRatio = std::max(0.5, emscripten_get_device_pixel_ratio());
        const int width = std::max(1, static_cast<int>(std::lround(cssWidth * pixelRatio)));
        const int height = std::max(1, static_cast<int>(std::lround(cssHeight * pixelRatio)));
        int currentWidth = 0, currentHeight = 0;
        emscripten_get_canvas_element_size(kCanvas, &currentWidth, &currentHeight);
        if (currentWidth != width || currentHeight != height) emscripten_set_canvas_element_size(kCanvas, width, height);
        Screen::SetSize(width, height);
    }

    // --- The browser's events (on the main thread, between frames) ------------------------------
    static EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void* data) {
        auto* m = static_cast<Impl*>(data);
        Input::QueueMouseMove(m->Pixels(e->targetX, e->targetY));
        if (type == EMSCRIPTEN_EVENT_MOUSEDOWN || type == EMSCRIPTEN_EVENT_MOUSEUP)
            if (const int b = MouseButton(e->button); b >= 0) Input::QueueMouseButton(b, type == EMSCRIPTEN_EVENT_MOUSEDOWN);
        return type != EMSCRIPTEN_EVENT_MOUSEMOVE;   // no text selection or focus moves on the canvas
    }

    static EM_BOOL OnWheel(int, const EmscriptenWheelEvent* e, void*) {
        // DOM wheel deltas point down and come in pixels or lines; the engine's scroll points up, in notches.
        const double notches = e->deltaMode == DOM_DELTA_PIXEL ? e->deltaY / 100.0 : e->deltaMode == DOM_DELTA_LINE ? e->deltaY / 3.0 : e->deltaY;
        Input::QueueScroll(static_cast<float>(-notches));
        return EM_TRUE;
    }

    static EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void* data) {
        auto* m = static_cast<Impl*>(data);
        Input::SetTouchSupported(true);
        const TouchPhase phase = type == EMSCRIPTEN_EVENT_TOUCHSTART  ? TouchPhase::Began
                                 : type == EMSCRIPTEN_EVENT_TOUCHMOVE ? TouchPhase::Moved
                                 : type == EMSCRIPTEN_EVENT_TOUCHEND  ? TouchPhase::Ended
                                                                      : TouchPhase::Canceled;
        for (int i = 0; i < e->numTouches; ++i) {
            const EmscriptenTouchPoint& t = e->touches[i];
            if (!t.isChanged) continue;
            const int slot = m->FingerSlot(t.identifier, phase == TouchPhase::Began);
            if (slot < 0) continue;
            const Vector2 p = m->Pixels(t.targetX, t.targetY);
            Input::QueueTouch(slot, phase, p);
            // The first finger down also moves and presses the mouse, as a desktop touch screen does.
            if (phase == TouchPhase::Began && m->primaryTouch == 0) m->primaryTouch = t.identifier + 1;
            if (m->primaryTouch == t.identifier + 1) {
                Input::QueueMouseMove(p);
                if (phase == TouchPhase::Began) Input::QueueMouseButton(0, true);
                if (phase == TouchPhase::Ended || phase == TouchPhase::Canceled) {
                    Input::QueueMouseButton(0, false);
                    m->primaryTouch = 0;
                }
            }
            if (phase == TouchPhase::Ended || phase == TouchPhase::Canceled) m->touchIds[slot] = 0;
        }
        return EM_TRUE;   // the browser makes no mouse events of its own from these, and does not scroll
    }

    static EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* e, void*) {
        const KeyCode key = FromCode(e->code);
        if (type == EMSCRIPTEN_EVENT_KEYDOWN && !e->repeat && key != KeyCode::None) Input::QueueKey(key, true);
        if (type == EMSCRIPTEN_EVENT_KEYUP && key != KeyCode::None) Input::QueueKey(key, false);
        // Printable keys become text, as the desktop's text input does.
        if (type == EMSCRIPTEN_EVENT_KEYDOWN && !e->ctrlKey && !e->metaKey && std::strlen(e->key) > 0 &&
            (std::strlen(e->key) == 1 || static_cast<unsigned char>(e->key[0]) >= 0x80))
            Input::QueueText(e->key);
        // The page keeps its own keys (reload, zoom), the game keeps the ones it plays with.
        return key != KeyCode::None && !e->ctrlKey && !e->metaKey;
    }

    static EM_BOOL OnResize(int, const EmscriptenUiEvent*, void* data) {
        static_cast<Impl*>(data)->Resize();
        return EM_FALSE;
    }

    static EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void*) {
        Application::SetFocused(!e->hidden);
        return EM_FALSE;
    }

    static void Listen(Impl* m, bool on) {
        void* data = on ? m : nullptr;
        const auto mouse = on ? &OnMouse : nullptr;
        const auto touch = on ? &OnTouch : nullptr;
        const auto key = on ? &OnKey : nullptr;
        emscripten_set_mousedown_callback(kCanvas, data, EM_TRUE, mouse);
        emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, data, EM_TRUE, mouse);
        emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, data, EM_TRUE, mouse);
        emscripten_set_wheel_callback(kCanvas, data, EM_TRUE, on ? &OnWheel : nullptr);
        emscripten_set_touchstart_callback(kCanvas, data, EM_TRUE, touch);
        emscripten_set_touchmove_callback(kCanvas, data, EM_TRUE, touch);
        emscripten_set_touchend_callback(kCanvas, data, EM_TRUE, touch);
        emscripten_set_touchcancel_callback(kCanvas, data, EM_TRUE, touch);
        emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, data, EM_TRUE, key);
        emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, data, EM_TRUE, key);
        emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, data, EM_FALSE, on ? &OnResize : nullptr);
        emscripten_set_visibilitychange_callback(data, EM_FALSE, on ? &OnVisibility : nullptr);
    }
};

WindowHost::WindowHost(Options options) : m_Options(std::move(options)), m_Engine({m_Options.modules}), m(std::make_unique<Impl>()) {
    m->started = emscripten_get_now();
    MainThread::Bind();
    if (m_Options.resetWorld) FrameLoop::Reset();
    Input::Reset();
    Application::ResetQuit();

    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    attributes.alpha = EM_FALSE;
    attributes.depth = EM_FALSE;     // the scene has its own depth target
    attributes.stencil = EM_FALSE;
    attributes.antialias = EM_FALSE;
    attributes.premultipliedAlpha = EM_FALSE;
    attributes.powerPreference = EM_WEBGL_POWER_PREFERENCE_HIGH_PERFORMANCE;
    m->context = emscripten_webgl_create_context(kCanvas, &attributes);
    if (m->context <= 0) throw HostOpenError("this browser cannot draw WebGL2 on the page's canvas", HostOpenError::Remedy::NoRendering);
    emscripten_webgl_make_context_current(m->context);

    m->Resize();
    Application::SetFocused(true);

    GLBackend::Options gl;
    gl.msaaSamples = m_Options.msaaSamples;
    gl.toWindow = true;   // the canvas's drawing buffer; WebGL keeps no program binaries, so no cache
    try {
        Graphics::SetBackend(std::make_unique<GLBackend>(gl));
    } catch (...) {
        emscripten_webgl_destroy_context(m->context);
        throw;
    }
    Impl::Listen(m.get(), true);
    // The page's audio context starts suspended; the first touch or key resumes it (AudioSystem).
    if (m_Options.openAudio) m->audioOpened = AudioSystem::OpenDevice();
    m->lastFrame = emscripten_get_now();
    s_Current = this;
}

WindowHost::~WindowHost() {
    if (s_Current == this) s_Current = nullptr;
    Impl::Listen(m.get(), false);
    if (m_Options.resetWorld) FrameLoop::Reset();
    Input::Reset();
    if (m->audioOpened) AudioSystem::Close();
    Graphics::SetBackend(nullptr);
    emscripten_webgl_destroy_context(m->context);
}

Vector2Int WindowHost::drawableSize() const {
    int w = 0, h = 0;
    emscripten_get_canvas_element_size(kCanvas, &w, &h);
    return {std::max(1, w), std::max(1, h)};
}

void WindowHost::PumpEvents() {}   // the browser delivers events between frames, straight into Input's queue

void WindowHost::Present() {
    // The browser shows the drawing buffer once the frame's callback returns.
    if (m_FirstPresent == 0.0) m_FirstPresent = (emscripten_get_now() - m->started) / 1000.0;
}

void WindowHost::Pace() {}   // the animation frames pace the loop

void WindowHost::Step(int frames) {
    for (int i = 0; i < frames && !Application::isQuitting(); ++i) {
        const double now = emscripten_get_now();
        const float real = static_cast<float>((now - m->lastFrame) / 1000.0);
        m->lastFrame = now;
        m->realtime += static_cast<double>(real);
        // A stall (a hidden page, a breakpoint) counts as one long frame of at most 0.1 s.
        const float dt = m_Options.fixedDeltaTime ? *m_Options.fixedDeltaTime : std::clamp(real, 1e-4f, 0.1f);
        FrameLoop::Step(dt, m_Options.fixedDeltaTime ? -1.0 : m->realtime);
        Present();
        ++m_Frames;
    }
}

void WindowHost::Run(std::optional<int64_t> maxFrames) {
    while (!Application::isQuitting() && (!maxFrames || m_Frames < *maxFrames)) Step();
}

WindowHost* WindowHost::current() { return s_Current; }
void* WindowHost::sdlWindow() const { return nullptr; }
void* WindowHost::glContext() const { return reinterpret_cast<void*>(static_cast<intptr_t>(m->context)); }
Event<const void*>& WindowHost::onSdlEvent() { return m->onSdlEvent; }

void WindowHost::Press(Vector2 p) { Input::QueuePointer(p, true); }
void WindowHost::Release(Vector2 p) { Input::QueuePointer(p, false); }

}  // namespace Engine
