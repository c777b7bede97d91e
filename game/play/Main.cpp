/*
 * Starts the game scene's managers one after another from Awake and, while the development keys
 * are on, turns two key presses into game manager calls each frame.
 */
#include "game/play/Main.h"
#include "platform/core/ComponentRegistry.h"

#include "framework/core/LogSystem.h"
#include "game/play/GameManager.h"
#include "game/screens/UIManager.h"
#include "game/services/ADSManager.h"
#include "game/services/SoundManager.h"
#include "platform/core/Application.h"
#include "platform/input/Input.h"

#include <string>

namespace Game {

BH_REGISTER_COMPONENT(Main, (void)r)

bool Main::isDestroy = false;
// Static, so it can be set before the component exists; Update reads it afresh each frame.
bool Main::developmentKeys = false;

void Main::Awake() {
    MonoSingleton<Main>::Awake();
    // The flag outlives the component: without this reset, a Main created after an earlier one was
    // destroyed would still count as closing.
    isDestroy = false;
    Engine::Application::SetTargetFrameRate(60);
    Engine::Application::SetRunInBackground(true);
    Engine::Screen::SetSleepTimeout(Engine::Screen::NeverSleep);
    Engine::Input::SetMultiTouchEnabled(false);
    SoundManager::instance()->InitSoundManager();
    ADSManager::instance().InitAdSDK();
    GameManager::instance()->OnInit();
    UIManager::instance().OnInit();
}

void Main::Update() {
    if (!developmentKeys) return;
    if (Engine::Input::GetKeyDown(Engine::KeyCode::A)) GameManager::instance()->OnCheckNextPanel();
    if (Engine::Input::GetKeyDown(Engine::KeyCode::C)) GameManager::instance()->OnClearAllObjectPool();
}

void Main::OnDestroy() {
    isDestroy = true;
    Framework::LogSystem::Log(std::string("==========Game Exit==========\n"));
}

}  // namespace Game
