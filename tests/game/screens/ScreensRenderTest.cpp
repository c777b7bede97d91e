// The game's screens drawn offscreen at the window's size over a plain sky, from the UI the game
// ships: the title, play with a score pop-up and the result screen, saved as screens-*.png in
// the test's folder for a look.
#include "framework/core/ObjectPool.h"
#include "game/play/GameManager.h"
#include "game/play/PlayComponents.h"
#include "game/screens/ScreenComponents.h"
#include "game/screens/UIManager.h"
#include "game/screens/interfacePanel.h"
#include "game/screens/resultPanel.h"
#include "game/screens/textEffect.h"
#include "platform/assets/Resources.h"
#include "platform/assets/SceneFiles.h"
#include "platform/core/Application.h"
#include "platform/core/Instantiate.h"
#include "platform/core/Log.h"
#include "platform/host/WindowHost.h"
#include "platform/render/Camera.h"
#include "platform/render/Graphics.h"
#include "platform/core/Random.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UIParticleRenderer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

using namespace Engine;
using namespace Game;

namespace {

class ScreensRenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        Debug::SetConsoleEnabled(false);
        m_SavedData = Application::dataPath();
        m_SavedPrefs = Application::persistentDataPath();
        // Each test process its own folder: tests run in parallel and each removes its folder at the end.
        std::random_device rd;
        m_Prefs = std::filesystem::temp_directory_path() / ("bh-screens-render-" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(m_Prefs);
        Application::SetPersistentDataPath(m_Prefs.string());
        Application::SetDataPath(std::string(BH_SOURCE_DIR) + "/assets");
        Resources::UnloadAll();
        PlayerPrefs::Reload();
        RegisterPlayComponents();
        RegisterScreenComponents();
        WindowHost::Options o;
        o.offscreen = true;
        o.fixedDeltaTime = 1.f / 60.f;
        o.msaaSamples = 4;
        host = std::make_unique<WindowHost>(o);
        Random::InitState(1515);   // the same confetti every run
        GameObject* cam = GameObject::Create("Main Camera");
        cam->SetTag("MainCamera");
        auto* camera = cam->AddComponent<Camera>();
        camera->clearFlags = CameraClearFlags::SolidColor;
        camera->backgroundColor = Color(0.45f, 0.75f, 0.95f, 1.f);
        SceneFiles::Populate("GameUI");
        GameManager::instance()->atLevel = 12;
        UIManager::instance().OnInit();
    }
    void TearDown() override {
        host.reset();
        Resources::UnloadAll();
        Application::SetDataPath(m_SavedData);
        Application::SetPersistentDataPath(m_SavedPrefs);
        PlayerPrefs::Reload();
        std::filesystem::remove_all(m_Prefs);
        Debug::SetConsoleEnabled(true);
    }

    // The frame as drawn, and a pixel of it (origin bottom-left).
    void Capture(const char* file) {
        ASSERT_TRUE(Graphics::ReadPixels(pixels, width, height));
        Graphics::SaveScreenshot(file);
    }
    Color32 At(int x, int y) const { return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)]; }
    static int Run(float seconds) { return static_cast<int>(seconds * 60.f + 0.5f); }

    std::unique_ptr<WindowHost> host;
    std::vector<Color32> pixels;
    int width = 0, height = 0;

private:
    std::string m_SavedData, m_SavedPrefs;
    std::filesystem::path m_Prefs;
};

TEST_F(ScreensRenderTest, TitlePlayAndResultScreensLookTheirPart) {
    host->Step(Run(0.7f));   // the fade in from black is over
    Capture("screens-title.png");
    ASSERT_EQ(width, 540);
    ASSERT_EQ(height, 960);
    const Color32 start = At(270, 230 + 10);   // the start button's face, bottom-centre
    EXPECT_GT(start.g, start.r + 60);
    EXPECT_GT(start.g, start.b + 60);
    int titleInk = 0;   // white letters of "Bridge Herd"
    for (int x = 60; x < 480; ++x) titleInk += At(x, 480 + 20 - 40).r > 235 && At(x, 480 + 20 - 40).b > 235;
    EXPECT_GT(titleInk, 40);

    interfacePanel& hud = interfacePanel::instance();
    hud.OnShow(false);
    hud.OnSetFillLevel(0.6f);
    hud.OnShowText("GO!");
    Framework::ObjectPool<textEffect> popups(
        [] { return Instantiate(Resources::Load<textEffect>("textEffect"), UIManager::instance().myTransform.Get()); });
    host->Step(Run(0.2f));
    popups.Get()->OnShow(&popups, {-60.f, -40.f}, 1, 3);
    host->Step(Run(0.35f));
    Capture("screens-play.png");
    // The pop-up took the place of "GO!": no white letters beside it in the announcement's place.
    const auto popupArea = popups.GetAll().front()->GetComponent<RectTransform>()->GetWorldCorners();
    int goInk = 0;
    for (int y = 480 + 120 - 60; y < 480 + 120 + 60; ++y)
        for (int x = 100; x < 440; ++x) {
            const bool onPopup = x >= popupArea[0].x && x <= popupArea[2].x && y >= popupArea[0].y && y <= popupArea[2].y;
            goInk += !onPopup && At(x, y).r > 200 && At(x, y).g > 200 && At(x, y).b > 200;
        }
    EXPECT_EQ(goInk, 0) << "\"GO!\" is still drawn beside the first pop-up";
    const Color32 fill = At(270 - 250 + 100, 960 - 120 - 30);   // the progress bar, 100 units in
    EXPECT_GT(fill.b, 200);
    EXPECT_GT(fill.g, 200);

    GameManager* game = GameManager::instance();
    game->maxCombCount = 7;
    game->goodCount = 3;
    game->perfectCount = 4;
    resultPanel::instance().OnShowResult(true);
    host->Step(Run(2.7f));
    Capture("screens-result.png");
    const Color32 header = At(270, 480 + 10 + 280 + 40 - 52);   // the header ribbon, on the outcome's blue
    EXPECT_GT(header.b, header.r + 80);

    // The confetti bursts behind the card: taking it away changes nothing on the card (its
    // counters stay readable) and something beside it.
    const std::vector<Color32> withConfetti = pixels;
    int bursts = 0;
    for (UIParticleRenderer* confetti : FindObjectsOfType<UIParticleRenderer>()) {
        bursts += confetti->drawList().vertices.empty() ? 0 : 1;
        confetti->gameObject()->SetActive(false);
    }
    ASSERT_GT(bursts, 0) << "confetti is out";
    host->Step(1);
    Capture("screens-result-no-confetti.png");
    int onCard = 0, beside = 0;
    for (int y = 0; y < height; y += 2)
        for (int x = 0; x < width; x += 2) {
            const Color32 a = withConfetti[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)], b = At(x, y);
            const bool differs = std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 12;
            const bool card = x > 60 && x < 480 && y > 220 && y < 740;   // inside the card's rounded edge, below its ribbon
            (card ? onCard : beside) += differs;
        }
    EXPECT_EQ(onCard, 0) << "confetti drawn over the card";
    EXPECT_GT(beside, 20) << "confetti seen beside the card";
}

}  // namespace
