// The tweening library: starts tweens told by target and property, end value and duration, and
// updates them once per frame (FrameStage::Tweens). Every tween removes itself when it ends;
// tween slots are pooled, so starting and ending tweens allocates nothing once the pool is warm.
// A tween first moves in the frame after the one it was started in, so "0.5 s later" is exact.
//
//   Tweens::LocalRotate(bridge, {0.f, 360.f, 0.f}, 2.5f, RotateMode::LocalAxisAdd)
//       ->SetEase(Ease::Linear)->SetLoops(-1);
//   Tweens::Value(0, best, 0.5f, [label](int v) { label->SetText(std::to_string(v)); })->SetDelay(1.f);
#pragma once

#include "platform/math/Vector.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenProperty.h"

#include <functional>
#include <type_traits>

namespace Engine {

class Transform;
struct Module;

enum class RotateMode : uint8_t {
    Fast,            // Euler angles, each axis the short way round (never more than 180 degrees)
    FastBeyond360,   // Euler angles as given: 720 on y turns twice
    Shortest,        // the shortest arc between the two orientations (quaternion slerp)
    LocalAxisAdd,    // adds the given Euler turn about the object's own axes (360 on y: one full turn)
    WorldAxisAdd,    // adds the given Euler turn about the world axes
};

class Tweens {
public:
    // --- Transforms --------------------------------------------------------------------------
    static Tween Move(Transform* target, const Vector3& end, float duration, bool snapping = false);
    static Tween LocalMove(Transform* target, const Vector3& end, float duration, bool snapping = false);
    static Tween LocalMoveX(Transform* target, float end, float duration, bool snapping = false);
    static Tween LocalMoveY(Transform* target, float end, float duration, bool snapping = false);
    static Tween LocalMoveZ(Transform* target, float end, float duration, bool snapping = false);
    static Tween Rotate(Transform* target, const Vector3& eulerDegrees, float duration, RotateMode mode = RotateMode::Fast);
    static Tween LocalRotate(Transform* target, const Vector3& eulerDegrees, float duration, RotateMode mode = RotateMode::Fast);
    static Tween Scale(Transform* target, const Vector3& end, float duration);
    static Tween Scale(Transform* target, float uniformEnd, float duration);
    // Shakes the local position around where it starts and returns there: vibrato shakes per
    // second, each aimed roughly opposite the last (randomness: how far off, in degrees, 0..180),
    // shrinking to nothing when fadeOut. The ease shapes each shake. Draws from Engine::Random now.
    static Tween ShakePosition(Transform* target, float duration, float strength = 1.f, int vibrato = 10,
                               float randomness = 90.f, bool snapping = false, bool fadeOut = true);
    static Tween ShakePosition(Transform* target, float duration, const Vector3& strength, int vibrato = 10,
                               float randomness = 90.f, bool snapping = false, bool fadeOut = true);

    // --- Any bound property of an engine object (see TweenProperty.h) -------------------------
    template <class T>
    static Tween To(Object* target, const TweenProperty<T>& property, const std::type_identity_t<T>& end, float duration);

    // --- Plain values ------------------------------------------------------------------------
    // From the getter's value when the tween starts to end; the setter receives every step.
    static Tween To(std::function<float()> getter, std::function<void(float)> setter, float end, float duration);
    static Tween To(std::function<int()> getter, std::function<void(int)> setter, int end, float duration);
    // From a fixed start value; integers are rounded to the nearest.
    static Tween Value(float from, float to, float duration, std::function<void(float)> setter);
    static Tween Value(int from, int to, float duration, std::function<void(int)> setter);

    // --- Many at once ------------------------------------------------------------------------
    static int Kill(const Object* target, bool complete = false);   // the target's tweens; how many
    static int Complete(const Object* target);
    static int KillAll(bool complete = false);
    static bool IsTweening(const Object* target);
    static int activeCount();                                        // running or held

    // --- Clock -------------------------------------------------------------------------------
    // Advances every tween; the frame loop calls it in FrameStage::Tweens (benchmarks directly).
    static void Update(float deltaTime, float unscaledDeltaTime);
};

// Advances the tweens once a frame and ends them with the world (platform/host/Engine.h).
const Module& TweenModule();

}  // namespace Engine
