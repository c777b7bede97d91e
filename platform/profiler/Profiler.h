// The engine profiler: per-frame samples of the frame loop's stages, allocation counts and heap
// memory in use, switched on and off at run time, with binary logging of every sampled frame to a
// log file (tools/profconv turns one into trace-event JSON). Sampling is main-thread only; the
// allocation counter may be bumped from any thread.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace Engine {

class ModuleSetup;

enum class ProfilerStage : uint8_t {
    Input, FixedUpdate, Physics, Start, Update, Coroutines, Invokes, Tweens, Animators, LateUpdate,
    PostLateUpdate, Render, GUI, EndOfFrame, Count
};
constexpr int kProfilerStageCount = static_cast<int>(ProfilerStage::Count);
const char* ProfilerStageName(ProfilerStage stage);   // "Input", "FixedUpdate", ...

// One timed run of a stage; a stage may run several times a frame (fixed steps).
struct ProfilerSample {
    ProfilerStage stage = ProfilerStage::Input;
    double start = 0.0;                 // seconds on the profiler's clock
    float duration = 0.f;               // seconds
};

struct ProfilerFrame {
    static constexpr int kMaxSamples = 96;
    int64_t frame = 0;
    double start = 0.0;                 // seconds on the profiler's clock
    float duration = 0.f;
    uint64_t allocations = 0;           // heap allocations during the frame (0 without a counting allocator)
    uint64_t memoryInUse = 0;           // heap bytes in use at the end of the frame
    std::array<float, kProfilerStageCount> stageSeconds{};   // sum over the frame's runs of each stage
    std::array<ProfilerSample, kMaxSamples> samples{};
    int sampleCount = 0;
    int droppedSamples = 0;             // runs beyond kMaxSamples (counted in stageSeconds still)
};

class Profiler {
public:
    // --- Start-up ---------------------------------------------------------------------------
    static void Install(ModuleSetup& setup);   // its frame hooks through setup (ProfilerModule)
    static void Shutdown();                     // closes the log file

    // --- Switches ---------------------------------------------------------------------------
    static bool enabled();
    static void SetEnabled(bool enabled);
    static const std::string& logFile();
    static void SetLogFile(std::string path);          // closes the current file; opened when logging starts
    static bool enableBinaryLog();
    static void SetEnableBinaryLog(bool enabled);      // each sampled frame is appended while on

    // --- Sampling (the frame loop) ------------------------------------------------------------
    static void BeginFrame(int64_t frame);
    static void EndFrame();
    static void BeginSample(ProfilerStage stage);
    static void EndSample(ProfilerStage stage);
    class Scope {
    public:
        explicit Scope(ProfilerStage stage) : m_Stage(stage) { BeginSample(stage); }
        ~Scope() { EndSample(m_Stage); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
    private:
        ProfilerStage m_Stage;
    };

    // --- Figures ------------------------------------------------------------------------------
    static const ProfilerFrame& lastFrame();           // the last finished sampled frame
    static int64_t framesSampled();
    static int64_t framesLogged();                     // written to the log file
    static uint64_t GetTotalAllocatedMemory();         // heap bytes in use now
    static uint64_t allocationCount();                 // since start: operator new's and the reported ones
    static void CountAllocation() noexcept;            // called by an allocator other than operator new (any thread)
};

}  // namespace Engine
