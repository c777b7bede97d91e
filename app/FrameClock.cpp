/*
 * Measures frames through four FrameLoop hooks: FrameStart and FrameEnd bracket the work, while
 * RenderStart and RenderEnd time the drawing that is subtracted from it. Times and heap allocation
 * counts gather in lists, and the accessors sort copies of them to give medians, peaks and means.
 * The hooks hold this, so the object must stay at its address while they are registered.
 */
#include "app/FrameClock.h"

#include "platform/core/FrameLoop.h"
#include "platform/core/HeapCount.h"

#include <algorithm>
#include <climits>

namespace App {

using namespace Engine;

FrameClock::FrameClock() {
    // Reserving up front also keeps the lists' own growth out of the allocation counts.
    m_Ms.reserve(1 << 18);   // more than an hour at 60 frames per second before the lists grow
    m_Allocations.reserve(1 << 18);
    m_WholeMs.reserve(1 << 18);
    m_Hooks[0] = FrameLoop::AddHook(FrameStage::Input, Delegate<void()>(this, &FrameClock::FrameStart), HookOrder::First);
    m_Hooks[1] = FrameLoop::AddHook(FrameStage::Render, Delegate<void()>(this, &FrameClock::RenderStart), HookOrder::First);
    m_Hooks[2] = FrameLoop::AddHook(FrameStage::Render, Delegate<void()>(this, &FrameClock::RenderEnd), HookOrder::Last);
    m_Hooks[3] = FrameLoop::AddHook(FrameStage::EndOfFrame, Delegate<void()>(this, &FrameClock::FrameEnd), HookOrder::First);
}

FrameClock::~FrameClock() {
    for (uint64_t id : m_Hooks) FrameLoop::RemoveHook(id);
}

void FrameClock::FrameStart() {
    const Clock::time_point now = Clock::now();
    // Start-to-start time, so it includes drawing and any wait between frames. It belongs to the
    // frame before, and the first call has none.
    if (!m_Ms.empty()) m_WholeMs.push_back(std::chrono::duration<float, std::milli>(now - m_Start).count());
    m_Start = now;
    m_Render = {};
    m_InFrame = true;
    m_AllocationsAtStart = HeapCount::thread();
}

void FrameClock::RenderStart() { m_RenderStart = Clock::now(); }

void FrameClock::RenderEnd() { m_Render += Clock::now() - m_RenderStart; }

void FrameClock::FrameEnd() {
    // Skips an end without a start, as when the clock is created mid-frame.
    if (!m_InFrame) return;
    m_InFrame = false;
    const Clock::duration simulated = Clock::now() - m_Start - m_Render;
    m_Ms.push_back(std::chrono::duration<float, std::milli>(simulated).count());
    m_Allocations.push_back(static_cast<uint32_t>(std::min<uint64_t>(HeapCount::thread() - m_AllocationsAtStart, UINT32_MAX)));
}

FrameClock::Figures FrameClock::figures() const { return Of(m_Ms); }

FrameClock::Figures FrameClock::wholeFrames() const { return Of(m_WholeMs); }

FrameClock::Figures FrameClock::Of(std::vector<float> sorted) {
    Figures f;
    if (sorted.empty()) return f;
    std::sort(sorted.begin(), sorted.end());
    // Nearest rank: with 101 samples, q = 0.99 gives 99.5, cut to index 99.
    const auto at = [&](double q) { return static_cast<double>(sorted[static_cast<size_t>(q * static_cast<double>(sorted.size() - 1) + 0.5)]); };
    f.median = at(0.5);
    f.p99 = at(0.99);
    f.max = static_cast<double>(sorted.back());
    double sum = 0;
    for (const float ms : sorted) sum += static_cast<double>(ms);
    f.mean = sum / static_cast<double>(sorted.size());
    return f;
}

FrameClock::Allocations FrameClock::allocations(size_t firstFrame) const {
    Allocations a;
    // With no frame left to count the result stays at its defaults, and sorted.back() below never
    // meets an empty list.
    if (firstFrame >= m_Allocations.size()) return a;
    std::vector<uint32_t> sorted(m_Allocations.begin() + static_cast<std::ptrdiff_t>(firstFrame), m_Allocations.end());
    for (uint32_t n : sorted) a.total += n;
    std::sort(sorted.begin(), sorted.end());
    const size_t n = sorted.size();
    // An even count averages the middle two: 2, 4, 6, 8 gives 5. The cast keeps the sum from
    // wrapping in 32 bits.
    a.perFrameMedian = n % 2 ? sorted[n / 2] : (static_cast<double>(sorted[n / 2 - 1]) + sorted[n / 2]) / 2;
    a.perFrameMax = sorted.back();
    return a;
}

}  // namespace App
