// Runs the frame loop in an SDL2 window with an OpenGL 3.3 core context, or offscreen (SDL's
// offscreen video driver: real GL, no display). Window events become Engine::Input events; frames
// are paced by Application::targetFrameRate in a window and run unpaced offscreen.
#pragma once

#include "platform/core/Delegate.h"
#include "platform/host/Engine.h"
#include "platform/math/Vector.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

// Why a window host could not open, in words for the user that name no program option; `remedy`
// says which way of running could still work, so the program can point to its own options.
class HostOpenError : public std::runtime_error {
public:
    enum class Remedy {
        NoDisplayNeeded,   // rendering without a display (offscreen) or without rendering (headless)
        NoRendering,       // only running without rendering (headless)
    };
    HostOpenError(const std::string& message, Remedy remedy) : std::runtime_error(message), remedy(remedy) {}
    Remedy remedy;
};

class WindowHost {
public:
    struct Options {
        int width = 540;                        // portrait by default
        int height = 960;
        bool fullscreen = false;
        bool offscreen = false;                 // no visible window; needs no display
        bool resizable = true;
        std::string title;                      // empty: Application::productName()
        std::optional<float> fixedDeltaTime;    // game clock step per frame; unset: real time
        int msaaSamples = -1;                   // anti-aliasing of the scene target; -1: as suits the GPU
        std::string programCache;               // file keeping built shader programs between runs; empty: none
        bool resetWorld = true;                 // start from an empty world (and leave one behind)
        bool openAudio = true;                  // the sound device (a window only; offscreen stays silent)
        std::vector<const Module*> modules;     // modules above the engine (framework, game), started after its own
        std::vector<std::string_view> leaveOut; // engine modules not installed (StartOptions::leaveOut)
    };

    // Opens the window and GL context and makes the GL backend current. Throws HostOpenError with a
    // one-line message for the user if there is no display or no usable GL.
    explicit WindowHost(Options options);
    ~WindowHost();
    WindowHost(const WindowHost&) = delete;
    WindowHost& operator=(const WindowHost&) = delete;

    // --- Running ---------------------------------------------------------------------------
    void Step(int frames = 1);                          // events, one frame, present, pacing; stops on quit
    void Run(std::optional<int64_t> maxFrames = {});    // until the window closes, Application::Quit or maxFrames
    int64_t framesRun() const { return m_Frames; }
    bool offscreen() const { return m_Options.offscreen; }
    Vector2Int drawableSize() const;

    // --- Startup figures -------------------------------------------------------------------
    // From the process's start (as the kernel records it, to its clock tick) to the first present, its
    // pixels drawn; 0 before.
    double firstPresentSeconds() const { return m_FirstPresent; }

    // --- For the immediate-mode GUI layer (Dear ImGui's SDL2 and OpenGL3 backends) ----------
    static WindowHost* current();                       // the open window host, or nullptr (headless)
    void* sdlWindow() const;                            // SDL_Window*
    void* glContext() const;                            // SDL_GLContext, current on the main thread
    Event<const void*>& onSdlEvent();                   // each SDL_Event (as const SDL_Event*), before Input sees it

    // --- Input injection for tests (same as the headless host) ------------------------------
    void Press(Vector2 pixels);
    void Release(Vector2 pixels);

private:
    struct Impl;
    void PumpEvents();
    void Present();
    void Pace();
    Options m_Options;
    EngineRun m_Engine;
    std::unique_ptr<Impl> m;
    int64_t m_Frames = 0;
    double m_FirstPresent = 0.0;
};

}  // namespace Engine
