// The shipped UI (scenes/GameUI.json) in a headless world:
//   ScreensFrame/5            a whole frame of the result screen with five confetti bursts flying
//                             (their particles advanced and drawn over the canvas)
//   ScreensFrame/baseline/5   the same frame of the result screen without confetti
//   WorldToUIPos/1            the canvas position of a world point (each landing's pop-up)
//   WorldToUIPos/baseline/1   the camera's own world-to-screen projection of that point
#include "game/play/GameManager.h"
#include "game/play/PlayComponents.h"
#include "game/screens/CommonFunction.h"
#include "game/screens/ScreenComponents.h"
#include "game/screens/UIManager.h"
#include "game/screens/resultPanel.h"
#include "platform/assets/Resources.h"
#include "platform/assets/SceneFiles.h"
#include "platform/core/Application.h"
#include "platform/core/Instantiate.h"
#include "platform/core/Log.h"
#include "platform/host/HeadlessHost.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

using namespace Engine;
using namespace Game;

namespace {

struct ResultScreen {
    std::unique_ptr<HeadlessHost> host;
    std::vector<GameObject*> confetti;

    explicit ResultScreen(int bursts) {
        Debug::SetConsoleMinimum(LogType::Error);
        host = std::make_unique<HeadlessHost>();
        Application::SetDataPath(std::string(BH_SOURCE_DIR) + "/assets");
        Resources::UnloadAll();
        RegisterPlayComponents();
        RegisterScreenComponents();
        GameObject* cam = GameObject::Create("Main Camera");
        cam->SetTag("MainCamera");
        cam->AddComponent<Camera>();
        SceneFiles::Populate("GameUI");
        GameManager::instance()->atLevel = 12;
        UIManager::instance().OnInit();
        resultPanel::instance().OnShowResult(false);   // no confetti series of its own
        host->RunFor(3.f);                              // fade in, pop-in and count-up over
        GameObject* original = Resources::Load<GameObject>("confetti");
        for (int i = 0; i < bursts; ++i) {
            confetti.push_back(Instantiate(original, UIManager::instance().myTransform.Get()));
            static_cast<RectTransform*>(confetti.back()->transform())->SetAnchoredPosition({-160.f + 80.f * float(i), 0.f});
        }
        host->Step(2);
    }
    // Every 60 frames the bursts start again, so particles are always in the air.
    void Frame(int64_t frame) {
        if (frame % 60 == 0)
            for (GameObject* c : confetti) {
                c->SetActive(false);
                c->SetActive(true);
            }
        host->Step();
    }
};

void RunFrames(benchmark::State& state, int bursts) {
    ResultScreen screen(bursts);
    int64_t frame = 0;
    for (auto _ : state) screen.Frame(++frame);
}

void BM_ScreensFrame(benchmark::State& state) { RunFrames(state, static_cast<int>(state.range(0))); }
void BM_ScreensFrameBaseline(benchmark::State& state) { RunFrames(state, 0); }

void BM_WorldToUIPos(benchmark::State& state) {
    ResultScreen screen(0);
    Canvas* canvas = UIManager::instance().myCanvas.Get();
    Vector3 p{1.f, 2.f, 20.f};
    for (auto _ : state) {
        p.x = -p.x;
        benchmark::DoNotOptimize(CommonFunction::instance().OnGetWorldToUIPos(canvas, p));
    }
}

void BM_WorldToUIPosBaseline(benchmark::State& state) {
    ResultScreen screen(0);
    const Camera* camera = Camera::main();
    Vector3 p{1.f, 2.f, 20.f};
    for (auto _ : state) {
        p.x = -p.x;
        benchmark::DoNotOptimize(camera->WorldToScreenPoint(p));
    }
}

}  // namespace

BENCHMARK(BM_ScreensFrame)->Name("ScreensFrame")->Arg(5);
BENCHMARK(BM_ScreensFrameBaseline)->Name("ScreensFrame/baseline")->Arg(5);
BENCHMARK(BM_WorldToUIPos)->Name("WorldToUIPos")->Arg(1);
BENCHMARK(BM_WorldToUIPosBaseline)->Name("WorldToUIPos/baseline")->Arg(1);
