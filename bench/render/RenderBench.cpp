// Frame time of 300 lit meshes of 10 kinds at 540 × 960 offscreen, batched against the same scene
// drawn one renderer at a time; and the cold start of bridgeherd against SDL + GL alone.
#include "platform/core/GameObject.h"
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

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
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
    for (auto _ : state) {
        host.Step();
        glFinish();   // the frame's GL work, not just its submission
    }
    state.counters["drawCalls"] = Graphics::stats().drawCalls;
    state.counters["instances"] = Graphics::stats().instances;
    Graphics::SetBatching(true);
    Debug::SetConsoleEnabled(true);
}

void BM_LitMeshes(benchmark::State& state) { Frames(state, true); }
void BM_LitMeshesUnbatched(benchmark::State& state) { Frames(state, false); }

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

void BM_ColdStart(benchmark::State& state) {
    double firstPresentMs = 0;
    for (auto _ : state) {
        const std::string out = Run(std::string(BH_BRIDGEHERD) + " --offscreen --frames 1");
        if (out.rfind("failed", 0) == 0) {
            state.SkipWithError("bridgeherd failed");
            return;
        }
        if (const auto at = out.find("presented after "); at != std::string::npos)
            firstPresentMs += std::atof(out.c_str() + at + 16);
    }
    state.counters["firstPresent_ms"] = firstPresentMs / static_cast<double>(state.iterations());
}

void BM_ColdStartBaseline(benchmark::State& state) {
    for (auto _ : state)
        if (Run(BH_GL_START_BASELINE).rfind("failed", 0) == 0) {
            state.SkipWithError("the baseline failed");
            return;
        }
}

}  // namespace

BENCHMARK(BM_LitMeshes)->Name("LitMeshes300")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LitMeshesUnbatched)->Name("LitMeshes300/baseline")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ColdStart)->Name("ColdStartOffscreen")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(8);
BENCHMARK(BM_ColdStartBaseline)->Name("ColdStartOffscreen/baseline")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(8);
