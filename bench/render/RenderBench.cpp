// Frame time of 300 lit meshes of 10 kinds and a UI label at 540 × 960 offscreen, batched against
// the same scene drawn one renderer at a time, with every malloc of a frame counted (the GL
// driver's among them, platform/core/HeapCount.h); the game played offscreen at level 45 on four software-GL threads against
// the same play headless; and the start of bridgeherd, cold and with its caches warm, against SDL +
// GL alone; and the slowest frame of level 1 with the driver's shader cache empty against the same
// with it warm. Every run of the program has a data folder of its own.
#include "platform/core/GameObject.h"
#include "platform/core/HeapCount.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/host/WindowHost.h"
#include "platform/render/Camera.h"
#include "platform/render/Graphics.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "platform/render/RenderSettings.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/DefaultControls.h"
#include "platform/ui/Text.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

using namespace Engine;

namespace {

void BuildScene() {
    GameObject* cam = GameObject::Create("cam");
    cam->SetTag("MainCamera");
    cam->AddComponent<Camera>();
    cam->transform()->SetPosition({0, 12, -22});
    cam->transform()->LookAt(Vector3(0, 0, 8));
    GameObject::Create("sun")->AddComponent<Light>()->transform()->SetEulerAngles({50, 30, 0});
    RenderSettings::current().fog = true;

    const PrimitiveType shapes[] = {PrimitiveType::Cube, PrimitiveType::Sphere, PrimitiveType::Cylinder, PrimitiveType::Cone,
                                    PrimitiveType::Capsule};
    const std::shared_ptr<Material> materials[] = {Material::Create(Color(0.9f, 0.4f, 0.3f)), Material::Create(Color(0.3f, 0.6f, 0.9f))};
    Random::InitState(42);
    for (int i = 0; i < 300; ++i) {
        GameObject* go = Primitives::CreatePrimitive(shapes[i % 5]);
        go->GetComponent<MeshRenderer>()->SetSharedMaterial(materials[(i / 5) % 2]);
        go->transform()->SetPosition({Random::Range(-6.f, 6.f), Random::Range(0.f, 4.f), Random::Range(0.f, 20.f)});
        go->transform()->SetRotation(Random::rotation());
    }
    Canvas* canvas = DefaultControls::CreateCanvas("UI", {540, 960});
    DefaultControls::CreateText(canvas->transform(), "label", "Level 45", {300, 80});
}

void Frames(benchmark::State& state, bool batching) {
    Debug::SetConsoleEnabled(false);
    WindowHost::Options o;
    o.offscreen = true;
    o.fixedDeltaTime = 1.f / 60.f;
    if (const char* msaa = std::getenv("BH_MSAA")) o.msaaSamples = std::atoi(msaa);   // e.g. BH_MSAA=4 to price anti-aliasing
    WindowHost host(o);
    BuildScene();
    Graphics::SetBatching(batching);
    host.Step(5);   // uploads and shader variants out of the way
    glFinish();
    uint64_t mallocs = 0, streamed = 0, uploaded = 0;
    for (auto _ : state) {
        const uint64_t mallocsBefore = HeapCount::total();
        host.Step();
        glFinish();   // the frame's GL work, not just its submission
        mallocs += HeapCount::total() - mallocsBefore;
        streamed += static_cast<uint64_t>(Graphics::stats().streamedBytes);
        uploaded += static_cast<uint64_t>(Graphics::stats().uploadedBytes);
    }
    const auto perFrame = [&](uint64_t n) { return static_cast<double>(n) / static_cast<double>(state.iterations()); };
    state.counters["mallocs_per_frame"] = perFrame(mallocs);   // every thread's, the GL driver's among them
    // Per-frame buffer data: what the frame wrote (all of it was sent when buffers were specified
    // anew each frame) and what differed from what the GPU held, the part now sent.
    state.counters["streamed_bytes_per_frame"] = perFrame(streamed);
    state.counters["uploaded_bytes_per_frame"] = perFrame(uploaded);
    state.counters["drawCalls"] = Graphics::stats().drawCalls;
    state.counters["instances"] = Graphics::stats().instances;
    Graphics::SetBatching(true);
    Debug::SetConsoleEnabled(true);
}

void BM_LitMeshes(benchmark::State& state) { Frames(state, true); }
void BM_LitMeshesUnbatched(benchmark::State& state) { Frames(state, false); }

// A data folder (and a GL shader cache) of its own, removed after.
class TempFolder {
public:
    TempFolder() {
        std::random_device rd;
        m_Path = std::filesystem::temp_directory_path() / ("bh-bench-run-" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(m_Path / "mesa");
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(m_Path, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    std::string path() const { return m_Path.string(); }
    // The environment and options that keep a run of bridgeherd inside this folder.
    std::string Command(const std::string& environment, const std::string& options) const {
        return "MESA_SHADER_CACHE_DIR=" + path() + "/mesa " + environment + " " + BH_BRIDGEHERD + " --data-dir " + path() + " " + options;
    }

private:
    std::filesystem::path m_Path;
};

// Runs a program to its end and returns its standard output.
std::string Run(const std::string& command) {
    std::string out;
    if (FILE* p = popen((command + " 2>/dev/null").c_str(), "r")) {
        char buffer[512];
        while (size_t n = fread(buffer, 1, sizeof buffer, p)) out.append(buffer, n);
        if (pclose(p) != 0) out = "failed: " + out;
    }
    return out;
}

// Milliseconds to the first presented frame of one offscreen run, < 0 if it failed.
double FirstPresentMs(const TempFolder& folder) {
    const std::string out = Run(folder.Command("", "--offscreen --frames 1"));
    if (out.rfind("failed", 0) == 0) return -1;
    const auto at = out.find("presented after ");
    return at == std::string::npos ? -1 : std::atof(out.c_str() + at + 16);
}

// Each run in a fresh data folder with an empty shader cache.
void BM_ColdStart(benchmark::State& state) {
    double firstPresentMs = 0;
    for (auto _ : state) {
        const TempFolder folder;
        const double ms = FirstPresentMs(folder);
        if (ms < 0) return state.SkipWithError("bridgeherd failed");
        firstPresentMs += ms;
    }
    state.counters["firstPresent_ms"] = firstPresentMs / static_cast<double>(state.iterations());
}

// Every run in the folder of one earlier run: its caches are warm.
void BM_WarmStart(benchmark::State& state) {
    const TempFolder folder;
    if (FirstPresentMs(folder) < 0) return state.SkipWithError("bridgeherd failed");
    double firstPresentMs = 0;
    for (auto _ : state) {
        const double ms = FirstPresentMs(folder);
        if (ms < 0) return state.SkipWithError("bridgeherd failed");
        firstPresentMs += ms;
    }
    state.counters["firstPresent_ms"] = firstPresentMs / static_cast<double>(state.iterations());
}

void BM_StartBaseline(benchmark::State& state) {
    for (auto _ : state)
        if (Run(BH_GL_START_BASELINE).rfind("failed", 0) == 0) return state.SkipWithError("the baseline failed");
}

// Level 45 played by the built-in player for 2400 frames (40 s of game time: taps, the herd's
// walks, a banner refresh), from its report: the mean whole frame is the iteration time.
void Play(benchmark::State& state, const char* host, const char* environment) {
    for (auto _ : state) {
        const TempFolder folder;
        const std::string report = folder.path() + "/report.json";
        const std::string out = Run(folder.Command(environment, std::string(host) +
                                                                    " --seed 45 --level 45 --autoplay=perfect --frames 2400 --report " + report));
        if (out.rfind("failed", 0) == 0) return state.SkipWithError("bridgeherd failed");
        std::ifstream in(report);
        const nlohmann::json r = nlohmann::json::parse(in, nullptr, false);
        if (r.is_discarded() || !r.contains("frameMs")) return state.SkipWithError("no report");
        // The mean, not the median: offscreen, the software rasteriser works behind the main thread
        // (a frame waits only for the one before the last), so the mean is the rate frames are drawn at.
        state.SetIterationTime(r["frameMs"]["mean"].get<double>() / 1e3);
        state.counters["frame_median_ms"] = r["frameMs"]["median"].get<double>();
        state.counters["frame_p99_ms"] = r["frameMs"]["p99"].get<double>();
        state.counters["sim_median_ms"] = r["frameCpuMs"]["median"].get<double>();
        state.counters["sim_p99_ms"] = r["frameCpuMs"]["p99"].get<double>();
        state.counters["allocs_median"] = r["allocations"]["perFrameMedian"].get<double>();
        state.counters["allocs_max"] = r["allocations"]["perFrameMax"].get<double>();
        state.counters["allocs_total"] = r["allocations"]["total"].get<double>();
    }
}

// Level 1 played offscreen from the start, its slowest frame as the iteration time: with the
// driver's shader cache empty (every variant built on this machine for the first time), against
// the same run with the cache an earlier run left.
bool Level1(benchmark::State& state, const TempFolder& folder) {
    const std::string report = folder.path() + "/report.json";
    const std::string out = Run(folder.Command("", "--offscreen --autoplay=perfect --levels 1 --seed 1 --report " + report));
    std::ifstream in(report);
    const nlohmann::json r = nlohmann::json::parse(in, nullptr, false);
    if (out.rfind("failed", 0) == 0 || r.is_discarded() || r["levels"].empty()) {
        state.SkipWithError("bridgeherd failed");
        return false;
    }
    state.SetIterationTime(r["levels"][0]["frameMs"]["max"].get<double>() / 1e3);
    state.counters["level_p99_ms"] = r["levels"][0]["frameMs"]["p99"].get<double>();
    state.counters["run_max_ms"] = r["frameMs"]["max"].get<double>();   // the loading screen's frames too
    return true;
}

void BM_Level1ColdShaderCache(benchmark::State& state) {
    for (auto _ : state) {
        const TempFolder folder;
        if (!Level1(state, folder)) return;
    }
}

void BM_Level1WarmShaderCache(benchmark::State& state) {
    const TempFolder folder;
    if (!Level1(state, folder)) return;
    for (auto _ : state)
        if (!Level1(state, folder)) return;
}

void BM_PlayOffscreen(benchmark::State& state) { Play(state, "--offscreen", "LP_NUM_THREADS=4"); }
void BM_PlayHeadless(benchmark::State& state) { Play(state, "--headless", ""); }

}  // namespace

BENCHMARK(BM_LitMeshes)->Name("LitMeshes300")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LitMeshesUnbatched)->Name("LitMeshes300/baseline")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ColdStart)->Name("ColdStartOffscreen")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(8);
BENCHMARK(BM_StartBaseline)->Name("ColdStartOffscreen/baseline")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(8);
BENCHMARK(BM_WarmStart)->Name("WarmStartOffscreen")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(8);
BENCHMARK(BM_StartBaseline)->Name("WarmStartOffscreen/baseline")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(8);
BENCHMARK(BM_Level1ColdShaderCache)->Name("Level1FrameMaxColdShaderCache")->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_Level1WarmShaderCache)->Name("Level1FrameMaxColdShaderCache/baseline")->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_PlayOffscreen)->Name("Play45Offscreen4Threads")->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_PlayHeadless)->Name("Play45Offscreen4Threads/baseline")->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
