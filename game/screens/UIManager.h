// The game's one UI canvas: finds it and its three screens at start-up and fades through black
// around a change of level. The black overlay catches every press while a fade runs.
//
//   UIManager::instance().OnBlackToCallBack([] { /* at full black */ }, true);
#pragma once

#include "framework/core/Singleton.h"
#include "platform/core/Delegate.h"
#include "platform/core/Transform.h"

namespace Engine {
class Canvas;
class Image;
}  // namespace Engine

namespace Game {

class UIManager : public Framework::Singleton<UIManager> {
public:
    UIManager() = default;

    Engine::Ref<Engine::Transform> myTransform;   // the object tagged "UIManager"
    Engine::Ref<Engine::Canvas> myCanvas;         // its canvas: score pop-ups and confetti live under it
    Engine::Ref<Engine::Image> black;             // the full-screen overlay, child "black"

    // Finds the canvas, initialises the HUD, settings and result screens, then fades in from black.
    void OnInit();
    // isloop true: fades to black in 0.5 s, runs targetAction (may be empty) at full black, then
    // fades back in 0.5 s. isloop false: fades in from black in 0.5 s, then runs targetAction.
    void OnBlackToCallBack(Engine::Delegate<void()> targetAction, bool isloop);
};

}  // namespace Game
