/*
 * Turns calls on a tween handle into changes to the pooled slot it names. Each method first looks
 * the slot up by index and generation, and does nothing, or returns false or zero, when the lookup
 * fails. Settings write straight into the slot and return a copy of the handle, so chained calls
 * reach the same tween. Completing, killing and restarting are handed to the pool, which takes
 * only the index, so the lookup must come first.
 */
#include "platform/tween/Tween.h"
#include "platform/tween/detail/TweenPool.h"

#include <algorithm>

namespace Engine {

using detail::TweenPool;
using detail::TweenSlot;

namespace {
// Generation 0 marks an empty handle and is answered without asking the pool.
TweenSlot* Live(uint32_t index, uint32_t generation) {
    return generation ? TweenPool::Get().Find(index, generation) : nullptr;
}
}  // namespace

Tween Tween::SetEase(Ease ease) const {
    if (TweenSlot* s = Live(m_Index, m_Generation)) s->ease = ease;
    return *this;
}

Tween Tween::SetLoops(int loops, LoopType type) const {
    if (TweenSlot* s = Live(m_Index, m_Generation)) {
        // Any negative count becomes -1, endless, and 0 becomes 1: -5 gives -1, 3 stays 3.
        s->loops = loops < 0 ? -1 : std::max(1, loops);
        s->loopType = type;
    }
    return *this;
}

Tween Tween::SetDelay(float seconds) const {
    // Written so that a negative delay and NaN both end up as 0.
    if (TweenSlot* s = Live(m_Index, m_Generation)) s->delay = seconds > 0.f ? seconds : 0.f;
    return *this;
}

Tween Tween::SetRelative(bool relative) const {
    if (TweenSlot* s = Live(m_Index, m_Generation)) s->relative = relative;
    return *this;
}

Tween Tween::SetSnapping(bool snapping) const {
    if (TweenSlot* s = Live(m_Index, m_Generation)) s->snapping = snapping;
    return *this;
}

Tween Tween::SetIgnoreTimeScale(bool ignore) const {
    if (TweenSlot* s = Live(m_Index, m_Generation)) s->ignoreTimeScale = ignore;
    return *this;
}

Tween Tween::SetAutoKill(bool autoKill) const {
    if (TweenSlot* s = Live(m_Index, m_Generation)) s->autoKill = autoKill;
    return *this;
}

Tween Tween::SetTarget(Object* target) const {
    if (TweenSlot* s = Live(m_Index, m_Generation)) {
        // The object's id is stored instead of its pointer, so the slot never holds a dangling
        // address; a null target clears both fields.
        s->hasTarget = target != nullptr;
        s->target = target ? target->id() : ObjectId{};
    }
    return *this;
}

Tween Tween::OnComplete(std::function<void()> callback) const {
    if (Live(m_Index, m_Generation)) TweenPool::Get().cold(m_Index).onComplete = std::move(callback);
    return *this;
}

Tween Tween::OnUpdate(std::function<void()> callback) const {
    if (!Live(m_Index, m_Generation)) return *this;
    TweenPool& pool = TweenPool::Get();
    // Must come before the move below, which leaves callback in an unspecified state. Once raised,
    // the flag is not lowered here, even by an empty callback.
    pool.slot(m_Index).hasOnUpdate = pool.slot(m_Index).hasOnUpdate || callback;
    pool.cold(m_Index).onUpdate = std::move(callback);
    return *this;
}

void Tween::Kill(bool complete) const {
    if (!Live(m_Index, m_Generation)) return;
    if (complete) TweenPool::Get().Complete(m_Index);
    // Looked up again because completing may already have ended the tween, and killing by index
    // alone could then hit another tween in the same slot.
    if (Live(m_Index, m_Generation)) TweenPool::Get().Kill(m_Index);
}

void Tween::Complete() const {
    if (Live(m_Index, m_Generation)) TweenPool::Get().Complete(m_Index);
}

void Tween::Pause() const {
    if (TweenSlot* s = Live(m_Index, m_Generation)) s->playing = false;
}

void Tween::Play() const {
    // A tween held at its end stays there; Play resumes only an unfinished one.
    if (TweenSlot* s = Live(m_Index, m_Generation); s && !s->complete) s->playing = true;
}

void Tween::Restart() const {
    if (Live(m_Index, m_Generation)) TweenPool::Get().Restart(m_Index);
}

bool Tween::IsActive() const { return Live(m_Index, m_Generation) != nullptr; }

bool Tween::IsPlaying() const {
    const TweenSlot* s = Live(m_Index, m_Generation);
    return s && s->playing;
}

bool Tween::IsComplete() const {
    const TweenSlot* s = Live(m_Index, m_Generation);
    return s && s->complete;
}

float Tween::Elapsed() const {
    const TweenSlot* s = Live(m_Index, m_Generation);
    // The slot's clock includes the delay: with a delay of 0.5, 2.0 on the clock gives 1.5, and
    // 0.3 gives 0.
    return s ? static_cast<float>(std::max(0.0, s->elapsed - s->delay)) : 0.f;
}

}  // namespace Engine
