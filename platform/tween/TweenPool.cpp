/*
 * Keeps tweens in reusable slots and moves them along their timelines. Acquire takes a slot and
 * lists it in m_Active; Update adds the frame's time to it, and Advance works out the loop and
 * position, which Write eases and passes to the plugin. Finish writes the last value, runs the
 * callbacks and frees the slot unless it is to be kept. A slot is named by index and generation,
 * and since plugins and callbacks may run user code that kills or restarts tweens, the generation
 * is checked after such calls. The module hooks Update and Clear into the engine.
 */
#include "platform/tween/detail/TweenPool.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/Module.h"
#include "platform/core/Time.h"

#include <algorithm>
#include <cmath>

namespace Engine::detail {

namespace {
// Frame steps are floats summed in double: a tween within this of its end has reached it.
constexpr double kEndEpsilon = 1e-6;
}  // namespace

TweenPool& TweenPool::Get() {
    // Never destroyed: objects torn down at exit may still kill their tweens.
    static TweenPool* pool = new TweenPool();
    return *pool;
}

uint32_t TweenPool::Acquire(const TweenPlugin* plugin, Object* target, float duration) {
    uint32_t index;
    if (!m_Free.empty()) {
        index = m_Free.back();
        m_Free.pop_back();
    } else {
        if (m_SlotCount == m_Chunks.size() * kChunkSize) m_Chunks.push_back(std::make_unique<Chunk>());
        index = m_SlotCount++;
    }
    TweenSlot& s = slot(index);
    // The generation outlives the reset, so a handle to the slot's previous tween still fails to
    // match.
    const uint32_t generation = s.generation;
    s = TweenSlot{};
    s.generation = generation;
    s.inUse = true;
    s.playing = true;
    s.plugin = plugin;
    s.duration = duration > 0.f ? duration : 0.f;   // NaN too
    s.invDuration = s.duration > 0.f ? 1.0 / s.duration : 0.0;
    // Update passes over a tween born in the current frame; one started outside a frame gets -1
    // and can move in the next update.
    s.bornFrame = FrameLoop::inFrame() ? Time::frameCount() : -1;
    if (target) {
        s.hasTarget = true;
        s.target = target->id();
    }
    m_Active.push_back({index, generation});
    ++m_Live;
    return index;
}

TweenSlot* TweenPool::Find(uint32_t index, uint32_t generation) {
    if (generation == 0 || index >= m_SlotCount) return nullptr;
    TweenSlot& s = slot(index);
    return s.inUse && s.generation == generation ? &s : nullptr;
}

Object* TweenPool::ResolveTarget(const TweenSlot& s, bool& targetGone) const {
    if (!s.hasTarget) {
        targetGone = false;
        return nullptr;
    }
    Object* o = ObjectTable::Resolve(s.target);
    targetGone = o == nullptr;
    return o;
}

void TweenPool::Update(float deltaTime, float unscaledDeltaTime) {
    if (m_Updating) return;   // a callback asked for a nested update
    m_Updating = true;
    const bool inFrame = FrameLoop::inFrame();
    const int64_t frame = Time::frameCount();
    const size_t count = m_Active.size();   // tweens started from callbacks wait for the next update
    for (size_t i = 0; i < count && i < m_Active.size(); ++i) {   // a reset from a callback empties the list
        // Copied, because a callback that starts a tween can reallocate m_Active.
        const Entry e = m_Active[i];
        TweenSlot& s = slot(e.index);
        if (!s.inUse || s.generation != e.generation) {
            m_HasStale = true;
            continue;
        }
        if (!s.playing || (inFrame && s.bornFrame == frame)) continue;
        bool gone = false;
        Object* target = ResolveTarget(s, gone);
        if (gone) {
            Free(e.index);
            continue;
        }
        // The delay is counted in elapsed too, so the part of a step beyond it is kept: with a
        // delay of 0.5, an elapsed of 0.52 means 0.02 played.
        s.elapsed += s.ignoreTimeScale ? unscaledDeltaTime : deltaTime;
        if (s.elapsed + kEndEpsilon < s.delay) continue;
        Advance(e.index, target);
    }
    // Stale entries are dropped only after the loop, since erasing inside it would shift the
    // indices still to be visited.
    if (m_HasStale) {
        std::erase_if(m_Active, [this](const Entry& e) {
            const TweenSlot& s = slot(e.index);
            return !s.inUse || s.generation != e.generation;
        });
        m_HasStale = false;
    }
    m_Updating = false;
}

void TweenPool::Startup(uint32_t index, Object* target) {
    TweenSlot& s = slot(index);
    // Set before the plugin runs, so a getter that calls back into this tween does not start it
    // twice.
    s.started = true;
    s.plugin->startup(s, target, index);
}

void TweenPool::Advance(uint32_t index, Object* target) {
    TweenSlot& s = slot(index);
    const uint32_t generation = s.generation;
    if (!s.started) {
        Startup(index, target);
        if (!Holds(index, generation)) return;
    }
    const double played = std::max(0.0, s.elapsed - s.delay);
    // With a duration of 0.5 and 3 loops the tween ends at 1.5 played. A zero duration ends at
    // once, even when the loops are endless.
    if (s.duration <= 0.f || (s.loops >= 0 && played + kEndEpsilon >= static_cast<double>(s.duration) * s.loops)) {
        Finish(index, target, s.duration <= 0.f ? 0 : s.loops - 1);
        return;
    }
    // Loops done so far, followed step by step (a long jump is divided out).
    double into = played - s.loopStart;
    if (into >= s.duration) {
        if (into > 4.0 * s.duration) {
            // With a duration of 1 and 10.3 played since loopStart, 10 loops are added in one go
            // and 0.3 is left; the loop below settles what rounding leaves over.
            const double skipped = std::floor(into * s.invDuration);
            s.loop += static_cast<int>(skipped);
            s.loopStart += skipped * s.duration;
        }
        while (played - s.loopStart >= s.duration) {
            s.loopStart += s.duration;
            ++s.loop;
        }
        into = played - s.loopStart;
    }
    Write(index, target, s.loop, std::clamp(static_cast<float>(into * s.invDuration), 0.f, 1.f));
    if (s.hasOnUpdate && Holds(index, generation)) CallUser(index, &TweenCold::onUpdate);
}

void TweenPool::Write(uint32_t index, Object* target, int loop, float t) {
    TweenSlot& s = slot(index);
    // Odd loops of a Yoyo run backwards, so two loops finish with loop 1 and t 1, which is local
    // 0: back at the start value.
    const float local = (s.loopType == LoopType::Yoyo && (loop & 1)) ? 1.f - t : t;
    const int added = s.loopType == LoopType::Incremental ? loop : 0;
    s.plugin->apply(s, target, index, local, Eases::Evaluate(s.ease, local), added);
}

void TweenPool::Finish(uint32_t index, Object* target, int lastLoop) {
    TweenSlot& s = slot(index);
    const uint32_t generation = s.generation;
    Write(index, target, std::max(0, lastLoop), 1.f);
    if (!Holds(index, generation)) return;
    // Set before the callbacks: Complete called from one returns at once, and a Restart clears the
    // flag, which keeps the tween from being freed below.
    s.complete = true;
    s.playing = false;
    CallUser(index, &TweenCold::onUpdate);
    if (Holds(index, generation)) CallUser(index, &TweenCold::onComplete);
    // OnComplete may have restarted the tween; only one still at its end goes.
    if (Holds(index, generation) && s.complete && s.autoKill) Free(index);
}

void TweenPool::Complete(uint32_t index) {
    TweenSlot& s = slot(index);
    if (!s.inUse || s.complete) return;
    const uint32_t generation = s.generation;
    bool gone = false;
    Object* target = ResolveTarget(s, gone);
    if (gone) {
        Free(index);
        return;
    }
    if (!s.started) {
        Startup(index, target);
        if (!Holds(index, generation)) return;
    }
    Finish(index, target, s.loops < 0 ? s.loop : s.loops - 1);   // endless: the loop it is in ends now
}

void TweenPool::Kill(uint32_t index) { Free(index); }

void TweenPool::Restart(uint32_t index) {
    TweenSlot& s = slot(index);
    if (!s.inUse) return;
    bool gone = false;
    Object* target = ResolveTarget(s, gone);
    if (gone) {
        Free(index);
        return;
    }
    // Elapsed goes back to 0, so the delay is waited out again. The start value is not read anew:
    // a started tween keeps its from and change.
    s.elapsed = 0.0;
    s.loop = 0;
    s.loopStart = 0.0;
    s.complete = false;
    s.playing = true;
    if (s.started) Write(index, target, 0, 0.f);
}

void TweenPool::Free(uint32_t index) {
    TweenSlot& s = slot(index);
    // Freeing twice would put the index in m_Free twice and hand one slot to two tweens.
    if (!s.inUse) return;
    s.inUse = false;
    s.playing = false;
    // Old handles and m_Active entries stop matching here; a counter that wraps skips 0, which
    // Find refuses.
    if (++s.generation == 0) s.generation = 1;
    TweenCold& c = cold(index);
    c.onComplete = nullptr;
    c.onUpdate = nullptr;
    c.getFloat = nullptr;
    c.setFloat = nullptr;
    c.getInt = nullptr;
    c.setInt = nullptr;
    c.points.clear();
    m_Free.push_back(index);
    --m_Live;
    m_HasStale = true;
}

void TweenPool::Clear() {
    for (uint32_t i = 0; i < m_SlotCount; ++i) Free(i);
    m_Active.clear();
    m_HasStale = false;
}

}  // namespace Engine::detail

namespace Engine {

const Module& TweenModule() {
    static const Module m{"tween", {"core"}, "tweens stage: every running tween advances; a world reset ends them",
                          [](ModuleSetup& setup) {
                              setup.AddHook(FrameStage::Tweens, [] { detail::TweenPool::Get().Update(Time::deltaTime(), Time::unscaledDeltaTime()); });
                              setup.OnReset([] { detail::TweenPool::Get().Clear(); });
                          }};
    return m;
}

}  // namespace Engine
