// How a tween reads and writes one property of an engine object. The module that owns a component
// binds its properties with two captureless functions and a small starter, without touching the
// tweening library. For a canvas group's alpha:
//
//   inline constexpr TweenProperty<float> kCanvasGroupAlpha{
//       [](const Object& o) { return static_cast<const CanvasGroup&>(o).alpha(); },
//       [](Object& o, const float& a) { static_cast<CanvasGroup&>(o).SetAlpha(a); }};
//   Tween Fade(CanvasGroup* group, float alpha, float duration) {
//       return Tweens::To(group, kCanvasGroupAlpha, alpha, duration);
//   }
//
// The target is held by reference: once it is destroyed the tween stops without calling these.
#pragma once

namespace Engine {

class Object;

// T is one of float, Vector2, Vector3, Vector4, Color.
template <class T>
struct TweenProperty {
    T (*get)(const Object& target);
    void (*set)(Object& target, const T& value);
};

}  // namespace Engine
