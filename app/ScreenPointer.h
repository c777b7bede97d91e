// A finger on the screen for the built-in player and input scripts: presses and releases go into
// the engine's input queue as a host would put them (applied at the start of the next frame), on
// a UI object named by its path under the UI root ("interfacePanel/topBtn") or on the play area.
#pragma once

#include "platform/math/Vector.h"

#include <optional>
#include <string_view>

namespace Engine {
class GameObject;
class RectTransform;
}  // namespace Engine

namespace App {

class ScreenPointer {
public:
    // --- Finding ---------------------------------------------------------------------------
    static Engine::GameObject* uiRoot();                                 // the object tagged "UIManager"
    static Engine::RectTransform* Find(std::string_view path);           // active, under the UI root; null if none
    static Engine::Vector2 CentreOf(const Engine::RectTransform& rect);  // screen pixels, origin bottom-left

    // --- What a press there would reach ------------------------------------------------------
    // True when the topmost UI hit at `screen` is `target` or lies inside it (nothing covers it).
    static bool Reaches(const Engine::GameObject& target, Engine::Vector2 screen);
    // A point whose topmost hit is the play area (the element carrying ControlHandler); the
    // screen's middle when there is no UI to ask.
    static Engine::Vector2 PlayAreaPoint();

    // --- Pressing ----------------------------------------------------------------------------
    static void Press(Engine::Vector2 screen);     // touch 0 and the left mouse button go down
    static void Release(Engine::Vector2 screen);
};

}  // namespace App
