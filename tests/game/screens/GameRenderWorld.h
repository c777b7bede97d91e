// The game's screens drawn offscreen at the window's size (540 × 960) over a plain sky, from the
// assets the game ships; throw-away preferences and data folder. Captures read the frame back
// (origin bottom-left) and save it as a PNG in the test's folder for a look.
#pragma once

#include "game/play/GameManager.h"
#include "game/play/PlayComponents.h"
#include "game/screens/ScreenComponents.h"
#include "game/screens/UIManager.h"
#include "platform/assets/Resources.h"
#include "platform/assets/SceneFiles.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/host/WindowHost.h"
#include "platform/render/Camera.h"
#include "platform/render/Graphics.h"
#include "platform/storage/PlayerPrefs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace Testing {

class GameRenderWorld : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Debug::SetConsoleEnabled(false);
        m_SavedData = Engine::Application::dataPath();
        m_SavedPrefs = Engine::Application::persistentDataPath();
        std::random_device rd;
        m_Prefs = std::filesystem::temp_directory_path() / ("bh-render-" + std::to_string(rd()));
        std::filesystem::create_directories(m_Prefs);
        Engine::Application::SetPersistentDataPath(m_Prefs.string());
        Engine::Application::SetDataPath(std::string(BH_SOURCE_DIR) + "/assets");
        Engine::Resources::UnloadAll();
        Engine::PlayerPrefs::Reload();
        Game::RegisterPlayComponents();
        Game::RegisterScreenComponents();
        Engine::WindowHost::Options o;
        o.offscreen = true;
        o.fixedDeltaTime = 1.f / 60.f;
        o.msaaSamples = 4;
        host = std::make_unique<Engine::WindowHost>(o);
        Engine::GameObject* cam = Engine::GameObject::Create("Main Camera");
        cam->SetTag("MainCamera");
        auto* camera = cam->AddComponent<Engine::Camera>();
        camera->clearFlags = Engine::CameraClearFlags::SolidColor;
        camera->backgroundColor = Engine::Color(0.45f, 0.75f, 0.95f, 1.f);
    }
    void TearDown() override {
        host.reset();
        Engine::Resources::UnloadAll();
        Engine::Application::SetDataPath(m_SavedData);
        Engine::Application::SetPersistentDataPath(m_SavedPrefs);
        Engine::PlayerPrefs::Reload();
        std::filesystem::remove_all(m_Prefs);
        Engine::Debug::SetConsoleEnabled(true);
    }

    // The screens' part of the game scene, initialised as the screen manager does at start-up.
    void OpenScreens(int level = 12) {
        Engine::SceneFiles::Populate("GameUI");
        Game::GameManager::instance()->atLevel = level;
        Game::UIManager::instance().OnInit();
    }
    void RunFor(float seconds) { host->Step(static_cast<int>(seconds * 60.f + 0.5f)); }

    // The frame as drawn, saved as `file`.
    void Capture(const char* file) {
        ASSERT_TRUE(Engine::Graphics::ReadPixels(pixels, width, height));
        Engine::Graphics::SaveScreenshot(file);
    }
    Engine::Color32 At(int x, int y) const {   // y from the bottom
        return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
    }

    std::unique_ptr<Engine::WindowHost> host;
    std::vector<Engine::Color32> pixels;
    int width = 0, height = 0;

private:
    std::string m_SavedData, m_SavedPrefs;
    std::filesystem::path m_Prefs;
};

}  // namespace Testing
