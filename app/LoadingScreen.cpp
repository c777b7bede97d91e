#include "app/LoadingScreen.h"

#include "game/play/LoadScene.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Module.h"
#include "platform/core/Time.h"
#include "platform/math/Mathf.h"
#include "platform/render/Graphics.h"
#include "platform/ui/RectTransform.h"

namespace App {

BH_REGISTER_COMPONENT(LoadingScreen, r.Field("fill", &LoadingScreen::fill).Field("fillSeconds", &LoadingScreen::fillSeconds))

void LoadingScreen::Update() {
    Game::LoadScene* loader = GetComponent<Game::LoadScene>();
    if (!loader) return;
    // A held load stands at 0.9: the scene is read and waits for its activation.
    constexpr float kRead = 0.9f;
    const float target = Engine::Mathf::Clamp01(loader->progress() / kRead);
    const float rate = fillSeconds > 0.f ? Engine::Time::unscaledDeltaTime() / fillSeconds : 1.f;
    m_Shown = Engine::Mathf::MoveTowards(m_Shown, target, rate);
    if (Engine::RectTransform* bar = fill.Get()) bar->SetAnchorMax({m_Shown, 1.f});
    // The driver builds every shader variant of play while the bar fills (Graphics::WarmUp).
    const bool warmedUp = Engine::Graphics::WarmUp();
    if (m_Shown >= 1.f && warmedUp && loader->isHeld()) loader->AllowSceneActivation();
}

const Engine::Module& ProgramModule() {
    static const Engine::Module m{"program", {"game"}, "LoadingScreen",
                                  [](Engine::ModuleSetup&) { BH_INSTALL_COMPONENT(LoadingScreen); }};
    return m;
}

}  // namespace App
