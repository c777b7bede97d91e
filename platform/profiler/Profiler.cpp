#include "platform/profiler/Profiler.h"
#include "platform/core/HeapCount.h"
#include "platform/profiler/ProfileFile.h"

#include "platform/core/FrameLoop.h"
#include "platform/core/Module.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

#include <malloc.h>
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// The sanitizer runtimes' allocator interface (GCC ships the runtime but not this header).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <vector>
#include <cstring>

namespace Engine {

namespace {
// Indexed by ProfilerStage, so the order must match the enum. A forgotten last name still compiles
// and leaves a null pointer, which WriteHeader would pass to strlen.
constexpr std::array<const char*, kProfilerStageCount> kStageNames{
    "Input", "FixedUpdate", "Physics", "Start", "Update", "Coroutines", "Invokes", "Tweens",
    "Animators", "LateUpdate", "PostLateUpdate", "Render", "GUI", "EndOfFrame"};

// Relaxed order is enough, because no other data is published through this counter.
std::atomic<uint64_t> g_Allocations{0};   // reported by allocators other than operator new

// The engine's counting allocators' (malloc and operator new, platform/core/HeapCount.h) and the others'.
uint64_t Allocations() { return HeapCount::total() + g_Allocations.load(std::memory_order_relaxed); }

// Two frame buffers take turns: while current is 0, frames[0] is being filled and frames[1] is the
// finished one. Times are seconds since origin, so 0 is a valid start and only a negative value in
// open can mean "not running".
struct ProfilerState {
    bool installed = false;
    bool enabled = false;
    bool binaryLog = false;
    std::string logFile;
    std::FILE* file = nullptr;
    std::chrono::steady_clock::time_point origin = std::chrono::steady_clock::now();
    bool inFrame = false;
    uint64_t frameAllocations = 0;                     // counter at the frame's start
    std::array<double, kProfilerStageCount> open{};    // start of each stage's current run; < 0: not running
    std::array<ProfilerFrame, 2> frames;               // the frame being sampled and the last finished one
    int current = 0;
    ProfilerFrame& sampling() { return frames[static_cast<size_t>(current)]; }
    const ProfilerFrame& finished() const { return frames[static_cast<size_t>(1 - current)]; }
    int64_t sampled = 0, logged = 0;
};

// Built on the first call, so it is ready whatever order static objects are initialised in.
ProfilerState& S() {
    static ProfilerState s;
    return s;
}

// The steady clock does not jump when the system time is set, so durations cannot turn negative.
double Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - S().origin).count();
}

void CloseFile() {
    ProfilerState& s = S();
    if (!s.file) return;
    std::fclose(s.file);
    // Cleared so that the next OpenFile starts a new recording.
    s.file = nullptr;
}

// Opens the log file for a new recording; false (and binary logging off) when it cannot be.
bool OpenFile() {
    ProfilerState& s = S();
    if (s.file) return true;
    // Mode "wb" empties an existing file, so opening the same path again replaces the earlier
    // recording.
    s.file = std::fopen(s.logFile.c_str(), "wb");
    if (!s.file) {
        Debug::LogError("Profiler can't write its log file " + s.logFile + ": " + std::strerror(errno) + ".");
        // Switched off so that the error is logged once and not again each frame. Another try
        // needs SetEnableBinaryLog(true).
        s.binaryLog = false;
        return false;
    }
    ProfileFile::WriteHeader(s.file);
    return true;
}
}  // namespace

const char* ProfilerStageName(ProfilerStage stage) {
    // A negative value turns into a huge index here, so one comparison catches both ends of the
    // range.
    const auto i = static_cast<size_t>(stage);
    return i < kStageNames.size() ? kStageNames[i] : "Unknown";
}

// --- Start-up --------------------------------------------------------------------------------------
namespace {
// Hooks are plain functions without arguments, so the stage is fixed as a template argument,
// giving one function per stage.
template <ProfilerStage Stage>
void BeginStage() { Profiler::BeginSample(Stage); }
template <ProfilerStage Stage>
void EndStage() { Profiler::EndSample(Stage); }

// The frame and the stages that frame hooks can bracket: first and last hook of each stage.
void AddFrameHooks(ModuleSetup& setup) {
    auto add = [&](FrameStage stage, void (*hook)(), int order) { setup.AddHook(stage, Delegate<void()>(hook), order); };
    add(FrameStage::Input, [] {
        // The frame has to begin first, since BeginSample does nothing outside a frame.
        Profiler::BeginFrame(Time::frameCount());
        Profiler::BeginSample(ProfilerStage::Input);
    }, HookOrder::First);
    add(FrameStage::Input, &EndStage<ProfilerStage::Input>, HookOrder::Last);
    add(FrameStage::PhysicsStep, &BeginStage<ProfilerStage::Physics>, HookOrder::First);
    add(FrameStage::PhysicsStep, &EndStage<ProfilerStage::Physics>, HookOrder::Last);
    add(FrameStage::Tweens, &BeginStage<ProfilerStage::Tweens>, HookOrder::First);
    add(FrameStage::Tweens, &EndStage<ProfilerStage::Tweens>, HookOrder::Last);
    add(FrameStage::Animators, &BeginStage<ProfilerStage::Animators>, HookOrder::First);
    add(FrameStage::Animators, &EndStage<ProfilerStage::Animators>, HookOrder::Last);
    add(FrameStage::PostLateUpdate, &BeginStage<ProfilerStage::PostLateUpdate>, HookOrder::First);
    add(FrameStage::PostLateUpdate, &EndStage<ProfilerStage::PostLateUpdate>, HookOrder::Last);
    add(FrameStage::Render, &BeginStage<ProfilerStage::Render>, HookOrder::First);
    // GUI runs inside Render, one order step either side of the GUI hooks. Its time is therefore
    // part of Render's too, and adding up all stages counts it twice.
    add(FrameStage::Render, &BeginStage<ProfilerStage::GUI>, HookOrder::GUI - 1);
    add(FrameStage::Render, &EndStage<ProfilerStage::GUI>, HookOrder::GUI + 1);
    add(FrameStage::Render, &EndStage<ProfilerStage::Render>, HookOrder::Last);
    add(FrameStage::EndOfFrame, &BeginStage<ProfilerStage::EndOfFrame>, HookOrder::First);
    add(FrameStage::EndOfFrame, [] {
        // The sample must end first: EndFrame clears inFrame, after which EndSample would be
        // ignored.
        Profiler::EndSample(ProfilerStage::EndOfFrame);
        Profiler::EndFrame();
    }, HookOrder::Last);
}

// The behaviours' parts of the frame, timed through the frame loop's probe.
ProfilerStage StageOf(FramePart part) {
    // There is no default case, so compilers can warn when a new FramePart is not handled. Count
    // is not a real part and merely shares the final return.
    switch (part) {
        case FramePart::FixedUpdate: return ProfilerStage::FixedUpdate;
        case FramePart::Start: return ProfilerStage::Start;
        case FramePart::Update: return ProfilerStage::Update;
        case FramePart::Coroutines: return ProfilerStage::Coroutines;
        case FramePart::Invokes: return ProfilerStage::Invokes;
        case FramePart::LateUpdate:
        case FramePart::Count: break;
    }
    return ProfilerStage::LateUpdate;
}
}  // namespace

void Profiler::Install(ModuleSetup& setup) {
    ProfilerState& s = S();
    // A second set of hooks would begin and end each stage twice.
    if (s.installed) return;
    // Resets the switches and the log path as well, so they have to be set after Install. The time
    // origin starts anew here.
    s = ProfilerState{};
    // The zeros left by the reset would read as stages running since time 0.
    s.open.fill(-1.0);
    s.installed = true;
    AddFrameHooks(setup);
    FrameLoop::SetProbe({[](FramePart part) { BeginSample(StageOf(part)); }, [](FramePart part) { EndSample(StageOf(part)); }});
}

void Profiler::Shutdown() {
    ProfilerState& s = S();
    if (s.installed) FrameLoop::SetProbe({});   // the hooks go with the module's setup
    // Must come before the reset, which drops the file pointer.
    CloseFile();
    s = ProfilerState{};
}

// --- Switches ------------------------------------------------------------------------------------
bool Profiler::enabled() { return S().enabled; }
void Profiler::SetEnabled(bool enabled) {
    ProfilerState& s = S();
    if (s.enabled == enabled) return;
    s.enabled = enabled;
    // A switch in mid-frame abandons that frame, and sampling resumes at the next BeginFrame.
    // Setting the same value again returns above and leaves the frame alone.
    s.inFrame = false;
    s.open.fill(-1.0);
}

const std::string& Profiler::logFile() { return S().logFile; }
void Profiler::SetLogFile(std::string path) {
    // The new path is opened by the next logged frame, not here. Closing the old file first keeps
    // that frame from going to it.
    CloseFile();
    S().logFile = std::move(path);
}

bool Profiler::enableBinaryLog() { return S().binaryLog; }
void Profiler::SetEnableBinaryLog(bool enabled) {
    ProfilerState& s = S();
    s.binaryLog = enabled;
    // Turning the log on opens nothing yet: EndFrame does so when it has a frame to write.
    if (!enabled) CloseFile();
}

// --- Sampling --------------------------------------------------------------------------------------
void Profiler::BeginFrame(int64_t frame) {
    ProfilerState& s = S();
    if (!s.enabled) return;
    ProfilerFrame& f = s.sampling();
    f.frame = frame;
    f.start = Now();
    f.stageSeconds.fill(0.f);
    // Only the count is reset. Entries in samples from sampleCount onwards are left from an
    // earlier frame and must not be read.
    f.sampleCount = 0;
    f.droppedSamples = 0;
    s.open.fill(-1.0);
    // Only the difference from this value matters, so allocations made while sampling was off do
    // not count.
    s.frameAllocations = Allocations();
    s.inFrame = true;
}

void Profiler::BeginSample(ProfilerStage stage) {
    ProfilerState& s = S();
    if (!s.inFrame) return;
    // Beginning a stage that is already running restarts it, and the time so far is lost.
    s.open[static_cast<size_t>(stage)] = Now();
}

void Profiler::EndSample(ProfilerStage stage) {
    ProfilerState& s = S();
    if (!s.inFrame) return;
    const auto i = static_cast<size_t>(stage);
    // An end without a begin in this frame is ignored.
    if (s.open[i] < 0.0) return;
    const double start = s.open[i];
    const auto duration = static_cast<float>(Now() - start);
    s.open[i] = -1.0;
    ProfilerFrame& f = s.sampling();
    // Added before the limit is tested, so the totals stay complete when samples are dropped. Two
    // physics steps of 2 ms give two samples and 4 ms in stageSeconds.
    f.stageSeconds[i] += duration;
    if (f.sampleCount < ProfilerFrame::kMaxSamples) f.samples[static_cast<size_t>(f.sampleCount++)] = {stage, start, duration};
    else ++f.droppedSamples;
}

void Profiler::EndFrame() {
    ProfilerState& s = S();
    if (!s.inFrame) return;
    s.inFrame = false;
    ProfilerFrame& f = s.sampling();
    f.duration = static_cast<float>(Now() - f.start);
    // Read before the log is written, so the profiler's own file work stays out of the frame's
    // duration and allocations.
    f.allocations = Allocations() - s.frameAllocations;
    f.memoryInUse = GetTotalAllocatedMemory();
    // The reference f still names the frame just finished, which is why it can be logged after the
    // swap.
    s.current = 1 - s.current;   // what was sampled is now the last frame, without a copy
    ++s.sampled;
    // The file is opened by the first frame that needs it. With no path set, frames are sampled
    // but not logged.
    if (s.binaryLog && !s.logFile.empty() && OpenFile()) {
        ProfileFile::WriteFrame(s.file, f);
        ++s.logged;
    }
}

// --- Figures ---------------------------------------------------------------------------------------
const ProfilerFrame& Profiler::lastFrame() { return S().finished(); }
int64_t Profiler::framesSampled() { return S().sampled; }
int64_t Profiler::framesLogged() { return S().logged; }

uint64_t Profiler::GetTotalAllocatedMemory() {
    // The counting operator new keeps the figure at no cost; walking the allocator's bins
    // (mallinfo2) can take a millisecond on a fragmented heap, so it only stands in where
    // nothing counts (sanitizer builds).
    if (HeapCount::counting()) return HeapCount::bytesInUse();
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    // The sanitizers allocate from their own heap, which malloc's statistics never see.
    return static_cast<uint64_t>(__sanitizer_get_current_allocated_bytes());
#else
    const struct mallinfo2 info = mallinfo2();
    // Large blocks get their own memory mapping and are missing from uordblks, so hblkhd is added.
    return static_cast<uint64_t>(info.uordblks) + static_cast<uint64_t>(info.hblkhd);
#endif
}

uint64_t Profiler::allocationCount() { return Allocations(); }
// Counts whether or not sampling is on, and can be called from any thread.
void Profiler::CountAllocation() noexcept { g_Allocations.fetch_add(1, std::memory_order_relaxed); }

}  // namespace Engine
