// The frame's stages and the order of the hooks inside them: every place a module or the program
// takes in the frame is named here, so a new hook's place is chosen by reading this one file.
//
// To add a module: write `const Module& XModule()` beside its code (platform/core/Module.h) and
//   list it in platform/host/Engine.cpp after the modules it needs (or hand it to Engine::Start).
// To add a stage hook: add a named order below, between its neighbours, with a one-line comment,
//   and pass it to ModuleSetup::AddHook (FrameLoop::AddHook for a hook owned by an object).
#pragma once

#include <climits>

namespace Engine {

// In the order FrameLoop::Step runs them; behaviours' callbacks run between them (FrameLoop.h).
enum class FrameStage {
    Input,          // start of the frame: device events, UI events, finished loads
    PhysicsStep,    // inside each fixed step, after FixedUpdate: the physics world steps
    Tweens,         // after Update, coroutines and due invokes: tweens advance
    Animators,      // after the tweens: animators and animations pose their objects
    PostLateUpdate, // after LateUpdate: audio source clocks
    Render,         // the picture: 3D scene, UI canvases, GUI, then the frame is presented
    EndOfFrame,     // after end-of-frame coroutines, before deferred destruction
    Count
};

// Lower runs first within a stage; equal orders run in the order they were added.
namespace HookOrder {
inline constexpr int First = INT_MIN;       // frame-time measurement starts before anything of its stage
inline constexpr int Default = 0;           // the one hook of a stage that needs no neighbour

// FrameStage::Input
inline constexpr int InputDevices = -100;   // queued key, mouse and touch events become this frame's input
inline constexpr int OverlayKey = 50;       // the developer overlay's show/hide key, before the UI sees the press
inline constexpr int UIEvents = 100;        // root canvases take the screen size; pointers become UI events
inline constexpr int AdNetwork = 200;       // the desktop ad network's timers and callbacks, after the UI's presses
inline constexpr int WebRequests = 500;     // the web-request pump: what finished is seen by this frame's Update
inline constexpr int Pings = 501;           // pings that answered or timed out finish
inline constexpr int NetworkConnections = 502;   // each message connection checks that its socket still stands
inline constexpr int AssetLoads = 1000;     // asynchronous resource loads that finished complete
inline constexpr int BundleLoads = 1001;    // the main-thread steps of asset-bundle loads read on the load thread

// FrameStage::Render
inline constexpr int Scene3D = 0;           // cameras draw the 3D scene
inline constexpr int UICanvas = 100;        // root canvases draw: camera canvases first, overlays on top
inline constexpr int GUI = 200;             // the immediate-mode GUI pass (OnGUI), over all of the UI
inline constexpr int Present = 1000;        // the backend ends the frame

inline constexpr int Last = INT_MAX;        // frame-time measurement ends after everything of its stage
}  // namespace HookOrder

}  // namespace Engine
