// The HUD and title screen: the level number and progress bar at the top, the logo and start
// button of the title state, the settings button, and the announcement text ("GO!", "OH NO!").
// Title state: logo shown, start button shown, level bar low (y -200). Play state: logo faded
// out, start button hidden, level bar high (y -120).
#pragma once

#include "framework/core/Singleton.h"
#include "platform/core/Transform.h"
#include "platform/tween/Tween.h"

#include <string>

namespace Engine {
class Button;
class CanvasGroup;
class Image;
class RectTransform;
class Text;
}  // namespace Engine

namespace Game {

class interfacePanel : public Framework::Singleton<interfacePanel> {
public:
    interfacePanel() = default;

    // --- Parts (child paths under the HUD) ------------------------------------------------------
    Engine::Ref<Engine::Transform> myTransform;           // the HUD, child "interfacePanel" of the UI root
    Engine::Ref<Engine::RectTransform> levelPanel;        // "levelPanel": the top bar
    Engine::Ref<Engine::Image> levelFill;                 // "levelPanel/mask/levelFill": width 500 × progress
    Engine::Ref<Engine::Text> atLevelText;                // "levelPanel/levelText"
    Engine::Ref<Engine::Button> settingBtn;               // "settingBtn"
    Engine::Ref<Engine::CanvasGroup> logoCanvasGroup;     // "logo"
    Engine::Ref<Engine::Button> topBtn;                   // "topBtn": the start button
    Engine::Ref<Engine::Text> goText;                     // "goText": the announcement
    Engine::Tween rateTweener;                            // the running width tween of the fill

    static constexpr float kTitleBarY = -200.f;           // level bar's anchored y, title state
    static constexpr float kPlayBarY = -120.f;            // and play state
    static constexpr float kFillWidth = 500.f;            // the fill's width at progress 1
    static constexpr float kFillHeight = 60.5f;

    // --- Operations ------------------------------------------------------------------------
    void Init(Engine::Transform* myTransform);            // finds the parts, wires the buttons, title state
    void OnShow(bool value);                              // true: title state, false: play state
    void OnShowText(const std::string& str);              // grows and fades in, then fades out
    void OnHideText();                                    // the announcement goes at once
    void OnSetFillLevel(float value);                     // progress 0..1: the bar flashes and slides there

private:
    void SetFillWidth(float width);

    Engine::Tween m_FlashTweener;                         // the fill's white flash
};

}  // namespace Game
