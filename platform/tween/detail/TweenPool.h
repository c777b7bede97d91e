// Internal to the tweening library: the pooled tween slots and the per-frame update.
// Slots live in fixed-size chunks, so a slot never moves while a callback runs; a slot's
// generation advances when it is freed, so stale handles and stale active entries miss it.
#pragma once

#include "platform/core/Guarded.h"
#include "platform/core/Object.h"
#include "platform/math/Vector.h"
#include "platform/tween/Tween.h"

#include <array>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

namespace Engine::detail {

struct TweenSlot;
struct TweenCold;
using RawFn = void (*)();   // a property accessor, cast back to its own type by its plugin

// One kind of tween: how it takes its start value and how it writes a point of its timeline.
struct TweenPlugin {
    void (*startup)(TweenSlot& slot, Object* target, uint32_t index);
    // t: progress in the current loop (mirrored on yoyo), eased: t through the ease,
    // loop: loops already completed that add up (incremental), else 0.
    void (*apply)(TweenSlot& slot, Object* target, uint32_t index, float t, float eased, int loop);
};

// The per-frame state of one tween.
struct TweenSlot {
    uint32_t generation = 1;         // advanced when the slot is freed
    bool inUse = false;
    bool playing = false;
    bool started = false;            // start value taken
    bool complete = false;           // at its end, held (auto-kill off)
    bool relative = false;
    bool snapping = false;
    bool ignoreTimeScale = false;
    bool autoKill = true;
    bool hasTarget = false;          // false: no object to outlive (plain value tweens)
    bool hasOnUpdate = false;        // an OnUpdate callback was bound (in the cold part, not read per frame otherwise)
    Ease ease = Eases::Default;
    LoopType loopType = LoopType::Restart;
    uint8_t mode = 0;                // plugin's own setting (rotate mode, ...)
    int loops = 1;                   // -1: endless
    float duration = 0.f;
    float delay = 0.f;
    double elapsed = 0.0;            // seconds advanced, delay included
    double invDuration = 0.0;
    double loopStart = 0.0;          // seconds after the delay at which the current loop began
    int loop = 0;                    // loops completed
    int64_t bornFrame = -1;          // frame it was made in (it first moves the frame after); -1 outside frames
    ObjectId target;
    const TweenPlugin* plugin = nullptr;
    RawFn get = nullptr;
    RawFn set = nullptr;
    Vector4 from{0.f};               // in the plugin's value space
    Vector4 to{0.f};
    Vector4 change{0.f};
};

// What a tween needs only at its start, its end or through user code.
struct TweenCold {
    std::function<void()> onComplete;
    std::function<void()> onUpdate;
    std::function<float()> getFloat;
    std::function<void(float)> setFloat;
    std::function<int()> getInt;
    std::function<void(int)> setInt;
    std::vector<Vector3> points;     // shake: offset reached at the end of each shake (capacity kept)
};

class TweenPool {
public:
    static TweenPool& Get();   // installs the frame hook and the reset handler on first use

    // --- Slots -----------------------------------------------------------------------------
    uint32_t Acquire(const TweenPlugin* plugin, Object* target, float duration);   // a fresh slot, playing
    Tween Handle(uint32_t index) { return Tween(index, slot(index).generation); }
    static uint32_t IndexOf(const Tween& t) { return t.m_Index; }
    static uint32_t GenerationOf(const Tween& t) { return t.m_Generation; }
    TweenSlot* Find(uint32_t index, uint32_t generation);                       // nullptr when stale
    TweenSlot& slot(uint32_t index) { return m_Chunks[index >> kChunkBits]->slots[index & kChunkMask]; }
    TweenCold& cold(uint32_t index) { return m_Chunks[index >> kChunkBits]->cold[index & kChunkMask]; }
    int liveCount() const { return m_Live; }

    // --- Running ---------------------------------------------------------------------------
    void Update(float deltaTime, float unscaledDeltaTime);
    void Complete(uint32_t index);             // to the end now, callbacks, then freed unless held
    void Kill(uint32_t index);                 // silently
    void Restart(uint32_t index);
    // visit(index, slot) for each tween live when the walk began; it may kill or complete them.
    template <class Visit> void ForEachLive(Visit&& visit) {
        const size_t count = m_Active.size();
        for (size_t i = 0; i < count && i < m_Active.size(); ++i) {
            const Entry e = m_Active[i];
            TweenSlot& s = slot(e.index);
            if (s.inUse && s.generation == e.generation) visit(e.index, s);
        }
    }
    void Clear();                              // frees every tween, no callbacks

    // Calls one of the tween's user functions with the tween still safe to kill or restart from it.
    template <class Sig, class... Args>
    static auto CallUser(uint32_t index, std::function<Sig> TweenCold::*member, Args... args);

private:
    static constexpr uint32_t kChunkBits = 8;
    static constexpr uint32_t kChunkSize = 1u << kChunkBits;
    static constexpr uint32_t kChunkMask = kChunkSize - 1;
    struct Chunk {
        std::array<TweenSlot, kChunkSize> slots;
        std::array<TweenCold, kChunkSize> cold;
    };
    struct Entry {
        uint32_t index;
        uint32_t generation;
    };
    void Advance(uint32_t index, Object* target);
    void Startup(uint32_t index, Object* target);
    void Write(uint32_t index, Object* target, int loop, float t);   // t: progress in that loop
    void Finish(uint32_t index, Object* target, int lastLoop);
    bool Holds(uint32_t index, uint32_t generation) { const TweenSlot& s = slot(index); return s.inUse && s.generation == generation; }
    void Free(uint32_t index);
    Object* ResolveTarget(const TweenSlot& s, bool& targetGone) const;

    std::vector<std::unique_ptr<Chunk>> m_Chunks;
    std::vector<uint32_t> m_Free;            // free slot indices, reused last-freed first
    std::vector<Entry> m_Active;             // in start order; entries of freed slots are dropped at update
    uint32_t m_SlotCount = 0;
    int m_Live = 0;
    bool m_Updating = false;
    bool m_HasStale = false;
};

// ---------------------------------------------------------------------------------------------
// Template definitions

// The function is moved out for the call, so user code may kill, restart or re-bind its own tween,
// or start others, while it runs; it is put back only if the slot still holds the same tween and
// nothing was bound in its place. An exception is logged and counts as no result.
template <class Sig, class... Args>
auto TweenPool::CallUser(uint32_t index, std::function<Sig> TweenCold::*member, Args... args) {
    using R = typename std::function<Sig>::result_type;
    TweenPool& pool = Get();
    if (!(pool.cold(index).*member)) {   // the common case: nothing bound
        if constexpr (std::is_void_v<R>) return;
        else return R{};
    }
    const uint32_t generation = pool.slot(index).generation;
    std::function<Sig> fn = std::move(pool.cold(index).*member);
    pool.cold(index).*member = nullptr;
    auto restore = [&] {
        const TweenSlot& s = pool.slot(index);
        if (s.inUse && s.generation == generation && !(pool.cold(index).*member)) pool.cold(index).*member = std::move(fn);
    };
    constexpr std::string_view kUnknown = "unknown exception in a tween callback";
    if constexpr (std::is_void_v<R>) {
        if (fn && Guarded([&] { fn(args...); }, kUnknown, restore)) restore();
    } else {
        R result{};
        if (fn && Guarded([&] { result = fn(args...); }, kUnknown, restore)) restore();
        return result;
    }
}

}  // namespace Engine::detail
