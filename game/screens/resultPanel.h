// The end-of-level screen: the outcome ("SUCCESS" on blue, "FAIL" on red), the level, and the
// level's best combo, good and perfect landings counted up one after another; after a win a
// series of confetti bursts with light vibrations. One button: next level after a win (raises and
// stores the level at once), retry after a loss; either rebuilds the level behind a fade to black.
#pragma once

#include "framework/core/ObjectPool.h"
#include "framework/core/Singleton.h"
#include "framework/core/TimerHandle.h"
#include "platform/core/Transform.h"
#include "platform/math/Color.h"
#include "platform/tween/Tween.h"
#include "platform/ui/RectTransform.h"

#include <optional>
#include <string>

namespace Engine {
class Button;
class Image;
class Text;
}  // namespace Engine

namespace Game {

class resultPanel : public Framework::Singleton<resultPanel> {
public:
    resultPanel() = default;

    // --- Parts (under tweenPanel unless said) -----------------------------------------------------
    Engine::Ref<Engine::Transform> myTransform;     // the screen, shown and hidden as a whole
    Engine::Ref<Engine::Transform> tweenPanel;      // its child "tweenPanel": the dialog that pops in
    Engine::Ref<Engine::Image> topPanel;            // "topPanel": the header, coloured by outcome
    Engine::Ref<Engine::Text> topText;              // "topPanel/Text"
    Engine::Ref<Engine::Text> levelCount;           // "levelCount"
    Engine::Ref<Engine::Text> combCount;            // "comb/count"
    Engine::Ref<Engine::Text> goodCount;            // "good/count"
    Engine::Ref<Engine::Text> perfectCount;         // "perfect/count"
    Engine::Ref<Engine::Button> nextBtn;            // shown after a win
    Engine::Ref<Engine::Button> restartBtn;         // shown after a loss
    std::optional<Framework::ObjectPool<Engine::RectTransform>> confettiPool;   // "confetti" under the screen, behind the card
    // The confetti series' run: a finished timer serves others, so it is stopped only through a
    // handle that knows which run it was given for.
    Framework::TimerHandle myTimerObject;

    static constexpr Engine::Color kSuccessColor{0.28f, 0.57f, 0.92f, 1.f};
    static constexpr Engine::Color kFailColor{0.92f, 0.28f, 0.36f, 1.f};
    static constexpr int kConfettiBursts = 5;
    static constexpr float kConfettiLife = 5.f;    // seconds a burst stays out before going back
    static constexpr float kCountDelay = 1.f;      // the first counter starts counting after this
    static constexpr float kCountTime = 0.5f;      // seconds each counter counts

    // --- Operations ------------------------------------------------------------------------
    void Init(Engine::Transform* myTransform);      // finds the parts, wires the buttons, hidden
    void OnShowResult(bool isSuccess);

private:
    void OnConfetti();                              // one burst of the series
    void OnNext();
    void OnRestart();
    void OnLeave();                                 // the steps both buttons share: rebuild behind black

    Engine::Tween m_CountUp[3];                     // the count-ups of best combo, good and perfect
};

}  // namespace Game
