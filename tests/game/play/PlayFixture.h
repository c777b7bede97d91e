// A small world in which a level can be played headless: the game's templates written to a
// throw-away resource folder (plain shapes, the children and components the game looks for),
// preferences in a throw-away data folder, a main camera with the orbit camera, the sound manager
// with short silent clips, and the game manager laid out at the level asked for.
//
// Contacts of the red bridge's tip are what physics reports into the game manager; `Land` sets
// them as a tip over the given platform would, so the tap logic is tested apart from geometry.
#pragma once

#include "framework/core/LogSystem.h"
#include "game/play/Bridge.h"
#include "game/play/GameManager.h"
#include "game/play/Main.h"
#include "game/play/CameraController.h"
#include "platform/input/Input.h"
#include "game/play/PlayComponents.h"
#include "game/services/SoundManager.h"
#include "platform/android/DesktopPhonePlugin.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Application.h"
#include "platform/core/Random.h"
#include "platform/math/Mathf.h"
#include "platform/render/Camera.h"
#include "platform/storage/PlayerPrefs.h"
#include "tests/game/play/PlayTemplates.h"
#include "tests/platform/assets/ResourceFolder.h"
#include "tests/platform/audio/AudioTestSupport.h"
#include "tests/support/EngineTest.h"

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

namespace Testing {

class PlayTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Game::RegisterPlayComponents();
        m_SavedData = Engine::Application::persistentDataPath();
        m_Data = std::filesystem::temp_directory_path() / ("bh-play-" + std::to_string(::getpid()));
        std::filesystem::remove_all(m_Data);
        std::filesystem::create_directories(m_Data);
        Engine::Application::SetPersistentDataPath(m_Data.string());
        Engine::PlayerPrefs::Reload();
        Framework::LogSystem::Init((m_Data / "log.txt").string());   // the entry component's farewell goes there
        WritePlayTemplates(folder);
        for (const char* name : {"good", "perfect", "comb", "click", "level", "peng"})
            folder.Write(std::string("resources/Sounds/") + name + ".wav", SilentWav(8000, 1, 800));   // 0.1 s
        Engine::DesktopPhonePlugin::onCall().Subscribe(m_Watch);
        Engine::Random::InitState(20261223);   // every test lays out its own known levels
    }
    void TearDown() override {
        Engine::DesktopPhonePlugin::onCall().Unsubscribe(m_Watch);
        Game::Main::developmentKeys = false;   // a test that switched them on leaves a player's game behind
        host.reset();   // the world goes first: Main writes its farewell into the data folder
        Engine::Application::SetPersistentDataPath(m_SavedData);
        Engine::PlayerPrefs::Reload();
        std::filesystem::remove_all(m_Data);
        EngineTest::TearDown();
    }

    // The game scene's camera and entry component: Main starts the managers, at level `level`.
    void Start(int level = 1) {
        if (level != 1) Engine::PlayerPrefs::SetInt("atLevel", level);
        Engine::GameObject* cam = Engine::GameObject::Create("Main Camera");
        cam->SetTag("MainCamera");
        cam->AddComponent<Engine::Camera>();
        camera = cam->AddComponent<Game::CameraController>();
        Engine::GameObject::Create("Main")->AddComponent<Game::Main>();
        sounds = Game::SoundManager::instance();
        game = Game::GameManager::instance();
    }

    // The start button, then the half second until play starts.
    void Begin() {
        game->OnBegin();
        RunFor(0.5f);
        Step();
    }

    // A tap while the red bridge's tip lies over platform `index` (in its perfect zone or not):
    // the bridge points at the platform, as it does when its tip is there.
    void Land(int index, bool perfect = false, bool aim = true) {
        if (Game::Bridge* red = game->atBridgeRed.Get(); red && aim) {
            const Engine::Vector3 d = game->atCubePanels[index]->transform()->position() - red->transform()->position();
            const float yaw = std::atan2(-d.z, d.x) * Engine::Mathf::Rad2Deg;   // local +x toward the platform
            red->transform()->SetRotation(Engine::Quaternions::Euler(0.f, yaw, 0.f));
        }
        game->isExact = true;
        game->isPerfect = perfect;
        game->targetCubePanel = game->atCubePanels[index]->transform();
        game->OnCheckNextPanel();
    }

    // Resource paths of the clips playing now.
    std::vector<std::string> Playing() const {
        std::vector<std::string> paths;
        for (Engine::AudioSource* s : sounds->gameObject()->GetComponentsInChildren<Engine::AudioSource>())
            if (s->isPlaying())
                for (const auto& [path, clip] : sounds->AllAudioClips())
                    if (clip == s->clip) paths.push_back(path);
        return paths;
    }

    template <class T>
    static int Active() { return static_cast<int>(Engine::FindObjectsOfType<T>().size()); }
    template <class T>
    static int All() { return static_cast<int>(Engine::FindObjectsOfType<T>(true).size()); }

    ResourceFolder folder;
    Game::GameManager* game = nullptr;
    Game::SoundManager* sounds = nullptr;
    Game::CameraController* camera = nullptr;
    std::vector<int> vibrations;   // `time` of every vibration that reached the plug-in

private:
    std::string m_SavedData;
    std::filesystem::path m_Data;
    Engine::Event<std::string_view, bool, std::span<const Engine::JavaValue>>::Handler m_Watch{
        [this](std::string_view method, bool, std::span<const Engine::JavaValue> args) {
            if (method == "OnVibrator") vibrations.push_back(std::get<int32_t>(args[0]));
        }};
};

}  // namespace Testing
