// Simulation time per frame while a level 45 is played through with the shipped content (taps
// every 1.5 s, the herd growing to 43 and walking after every hit, then the win walk), against the
// frame of an empty world; the same play with the profiler sampling every frame, against it
// unprofiled; and a level rebuild from warm pools, against writing the same
// placements onto ready objects.
#include "bench/support/HeapCount.h"
#include "framework/core/LogSystem.h"
#include "game/play/Bridge.h"
#include "game/play/CameraController.h"
#include "game/play/GameManager.h"
#include "game/play/Main.h"
#include "game/play/PlayComponents.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/SceneManager.h"
#include "platform/host/HeadlessHost.h"
#include "platform/math/Mathf.h"
#include "platform/profiler/Profiler.h"
#include "platform/profiler/ProfilerModule.h"
#include "platform/render/Camera.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/assets/Resources.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// A headless game at a level, with the shipped templates and sounds.
class PlayWorld {
public:
    explicit PlayWorld(int level, std::vector<const Engine::Module*> modules = {}) : host(Options(std::move(modules))) {
        Engine::Debug::SetConsoleEnabled(false);
        Game::RegisterPlayComponents();
        m_Data = std::filesystem::temp_directory_path() / ("bh-bench-game-" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_Data);
        Engine::Application::SetPersistentDataPath(m_Data.string());
        Engine::PlayerPrefs::Reload();
        Engine::PlayerPrefs::SetInt("atLevel", level);
        Framework::LogSystem::Init((m_Data / "log.txt").string());
        Engine::Random::InitState(45);
        Engine::GameObject* cam = Engine::GameObject::Create("Main Camera");
        cam->SetTag("MainCamera");
        cam->AddComponent<Engine::Camera>();
        cam->AddComponent<Game::CameraController>();
        Engine::GameObject::Create("Main")->AddComponent<Game::Main>();
        game = Game::GameManager::instance();
    }
    ~PlayWorld() {
        host.Step();   // the world ends before its data folder
        Engine::SceneManager::Reset();
        Engine::Resources::UnloadAll();
        std::filesystem::remove_all(m_Data);
        Engine::Debug::SetConsoleEnabled(true);
    }

    // A tap with the red bridge pointing at the next platform, as a well-timed player's would be.
    void Hit() {
        Game::Bridge* red = game->atBridgeRed.Get();
        const int next = game->atIndex + 1;
        const Engine::Vector3 d = game->atCubePanels[next]->transform()->position() - red->transform()->position();
        red->transform()->SetRotation(Engine::Quaternions::Euler(0.f, std::atan2(-d.z, d.x) * Engine::Mathf::Rad2Deg, 0.f));
        game->isExact = true;
        game->isPerfect = true;
        game->targetCubePanel = game->atCubePanels[next]->transform();
        game->OnCheckNextPanel();
    }

    static Engine::HeadlessHost::Options Options(std::vector<const Engine::Module*> modules) {
        Engine::HeadlessHost::Options o;
        o.modules = std::move(modules);
        return o;
    }

    Engine::HeadlessHost host;
    Game::GameManager* game = nullptr;

private:
    std::filesystem::path m_Data;
};

// Per-frame seconds, summarised: the iteration time is the median frame, the counters the tail.
void Report(benchmark::State& state, std::vector<double>& frames, size_t allocations) {
    std::sort(frames.begin(), frames.end());
    const double median = frames[frames.size() / 2];
    state.SetIterationTime(median);
    state.counters["p99_ms"] = frames[frames.size() * 99 / 100] * 1e3;
    state.counters["max_ms"] = frames.back() * 1e3;
    state.counters["frames"] = static_cast<double>(frames.size());
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames.size());
}

template <class Step>
double Timed(Step&& step) {
    const auto t0 = Clock::now();
    step();
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

void PlayLevel(benchmark::State& state, bool profiled) {
    for (auto _ : state) {
        PlayWorld world(static_cast<int>(state.range(0)),
                        profiled ? std::vector<const Engine::Module*>{&Engine::ProfilerModule()} : std::vector<const Engine::Module*>{});
        if (profiled) Engine::Profiler::SetEnabled(true);
        world.game->OnBegin();
        world.host.RunFor(0.6f);
        const int platforms = static_cast<int>(world.game->atCubePanels.size()) - 1;
        std::vector<double> frames;
        frames.reserve(static_cast<size_t>(platforms) * 90 + 600);   // its growth would count as the frames'
        size_t allocations = 0;
        for (int hit = 1; hit <= platforms; ++hit) {
            for (int f = 0; f < (hit == platforms ? 600 : 90); ++f) {
                const size_t before = Bench::ThreadAllocations();
                frames.push_back(Timed([&] {
                    if (f == 0) world.Hit();   // the tap's own work belongs to the frame that receives it
                    world.host.Step();
                }));
                allocations += Bench::ThreadAllocations() - before;
            }
        }
        Report(state, frames, allocations);
    }
}

void BM_PlayLevel(benchmark::State& state) { PlayLevel(state, false); }
void BM_PlayLevelProfiled(benchmark::State& state) { PlayLevel(state, true); }

void BM_EmptyWorld(benchmark::State& state) {
    for (auto _ : state) {
        Engine::HeadlessHost host;
        std::vector<double> frames;
        size_t allocations = 0;
        for (int f = 0; f < 44 * 90 + 600; ++f) {
            const size_t before = Bench::ThreadAllocations();
            frames.push_back(Timed([&] { host.Step(); }));
            allocations += Bench::ThreadAllocations() - before;
        }
        Report(state, frames, allocations);
    }
}

void BM_LevelRebuild(benchmark::State& state) {
    PlayWorld world(static_cast<int>(state.range(0)));
    // Warm: the pools hold what the largest random layouts so far needed (a rebuild that lays out
    // more rocks or plants than any before still makes them).
    for (int warm = 0; warm < 100; ++warm) {
        world.game->OnClearAllObjectPool();
        world.game->OnCreateLevel();
    }
    size_t allocations = 0;
    for (auto _ : state) {
        const size_t before = Bench::ThreadAllocations();
        world.game->OnClearAllObjectPool();
        world.game->OnCreateLevel();
        allocations += Bench::ThreadAllocations() - before;
    }
    state.counters["allocs_per_rebuild"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
}

// The placements a level-45 rebuild makes (45 platforms, their scenery and animals), written onto
// ready objects with the same number of random draws: what any layout must at least do.
void BM_PlacementsOnly(benchmark::State& state) {
    Engine::HeadlessHost host;
    const int n = static_cast<int>(state.range(0));
    std::vector<Engine::Transform*> pieces;
    for (int i = 0; i < n * 3; ++i) pieces.push_back(Engine::GameObject::Create("piece")->transform());
    for (auto _ : state) {
        Engine::Vector3 p{0.f, -0.6f, -38.f};
        for (int i = 0; i < n; ++i) {
            const float s = static_cast<float>(Engine::Random::Range(5, 8));
            p += Engine::Vector3{Engine::Random::Range(4.f, 11.f), 0.f, Engine::Random::Range(s + 1.f, 18.f)};
            for (int k = 0; k < 3; ++k) {
                Engine::Transform* t = pieces[static_cast<size_t>(i * 3 + k)];
                t->SetPosition(p + Engine::Vector3{Engine::Random::Range(-0.3f, 0.3f), 0.f, Engine::Random::Range(-0.3f, 0.3f)});
                t->SetLocalScale({s, 2.f, s});
                t->SetLocalEulerAngles({0.f, 45.f, 0.f});
            }
        }
        benchmark::ClobberMemory();
    }
}

}  // namespace

BENCHMARK(BM_PlayLevel)->Name("PlayFrame")->Arg(45)->Iterations(1)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EmptyWorld)->Name("PlayFrame/baseline")->Arg(45)->Iterations(1)->UseManualTime()->Unit(benchmark::kMicrosecond);
// The profiler sampling every frame of the same play, against the play unprofiled.
BENCHMARK(BM_PlayLevelProfiled)->Name("ProfiledPlayFrame")->Arg(45)->Iterations(1)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlayLevel)->Name("ProfiledPlayFrame/baseline")->Arg(45)->Iterations(1)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LevelRebuild)->Name("LevelRebuild")->Arg(45)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlacementsOnly)->Name("LevelRebuild/baseline")->Arg(45)->Unit(benchmark::kMicrosecond);
