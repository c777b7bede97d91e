#include "game/screens/CommonFunction.h"

#include "framework/core/TimerHandle.h"
#include "framework/core/TimerSystem.h"

#include <memory>

namespace Game {

// Play needs the delayed call now; the other bodies come with the screens.
void CommonFunction::DeleayToFunction(Engine::Delegate<void()> targetAction, float deleayTime) {
    auto timer = std::make_shared<Framework::TimerHandle>();
    *timer = Framework::TimerSystem::Start(
        [targetAction, timer](const std::any&) {
            if (targetAction) targetAction();
            timer->Stop();   // back to the timer pool
        },
        false, deleayTime, 0.f, 0, {});
}

void CommonFunction::BulletTime(float, float) {}
void CommonFunction::OnCommonPanelTween(Engine::Transform*, float, float) {}
Engine::Vector2 CommonFunction::OnGetWorldToUIPos(Engine::Canvas*, Engine::Vector3) { return {0.f, 0.f}; }
std::string CommonFunction::OnGetMinuteWithSecond(int) { return {}; }
std::string CommonFunction::onCutText(const std::string& targetString, int, const std::string&) { return targetString; }

}  // namespace Game
