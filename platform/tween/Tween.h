// A handle to one running tween. Tweens live in the library's pool (Tweens.h starts them); the
// handle names a tween by slot and generation, so it stays safe after the tween ends: every call
// on an ended, killed or empty handle does nothing.
//
//   Tween t = Tweens::LocalMoveY(panel, -0.6f, 0.5f)->SetEase(Ease::InOutSine)->SetLoops(-1, LoopType::Yoyo);
//   t->Kill();
#pragma once

#include "platform/tween/Ease.h"

#include <cstdint>
#include <functional>

namespace Engine {

class Object;
namespace detail { class TweenPool; }

enum class LoopType : uint8_t {
    Restart,       // every loop runs from the start value to the end value again
    Yoyo,          // every second loop runs back, with the ease mirrored in time
    Incremental,   // every loop starts where the previous one ended
};

class Tween {
public:
    Tween() = default;   // empty

    // --- Settings: each returns the tween, so settings chain ---------------------------------
    // Relative and the start value take effect when the tween starts (its first update after the
    // delay), so set them in the frame the tween is made.
    Tween SetEase(Ease ease) const;                                   // default OutQuad
    Tween SetLoops(int loops, LoopType type = LoopType::Restart) const;   // -1: endless; 0 counts as 1
    Tween SetDelay(float seconds) const;                              // before the first loop
    Tween SetRelative(bool relative = true) const;                    // end = start + given end
    Tween SetSnapping(bool snapping = true) const;                    // written values rounded to whole units
    Tween SetIgnoreTimeScale(bool ignore = true) const;               // advances on unscaled time
    Tween SetAutoKill(bool autoKill) const;                           // false: held at its end until killed
    Tween SetTarget(Object* target) const;                            // value tweens: Kill(target) reaches it, and it
                                                                      // stops when target is destroyed
    Tween OnComplete(std::function<void()> callback) const;           // once, when the last loop ends
    Tween OnUpdate(std::function<void()> callback) const;             // after every write

    // --- Control ---------------------------------------------------------------------------
    void Kill(bool complete = false) const;    // complete: jump to the end (OnComplete runs) first
    void Complete() const;                     // jump to the end now; endless tweens end their current loop
    void Pause() const;
    void Play() const;
    void Restart() const;                      // back to the start value, delay included

    // --- State -----------------------------------------------------------------------------
    bool IsActive() const;                     // not killed, not ended (a held tween is active)
    bool IsPlaying() const;
    bool IsComplete() const;                   // reached its end and held there (auto-kill off)
    float Elapsed() const;                     // seconds played after the delay, all loops
    explicit operator bool() const { return IsActive(); }

    // Lets settings chain with -> on a handle, as on a pointer.
    const Tween* operator->() const { return this; }
    friend bool operator==(const Tween&, const Tween&) = default;

private:
    friend class detail::TweenPool;
    Tween(uint32_t index, uint32_t generation) : m_Index(index), m_Generation(generation) {}
    uint32_t m_Index = 0;
    uint32_t m_Generation = 0;   // 0: empty
};

}  // namespace Engine
