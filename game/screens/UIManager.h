// The game's one UI canvas: finds it and its three screens at start-up and fades through black
// around a change of level.
// interface only: body comes with the screens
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
    Engine::Ref<Engine::Canvas> myCanvas;         // its canvas: score pop-ups live under it
    Engine::Ref<Engine::Image> black;             // the full-screen overlay, child "black"

    void OnInit();
    void OnBlackToCallBack(Engine::Delegate<void()> targetAction, bool isloop);
};

}  // namespace Game
