/*
 * Four frame-loop hooks take timestamps at the start of input, around rendering and at the end of
 * the frame, and feed the differences into histograms of nanoseconds. The frame number decides
 * which samples count for the level and for the allocation figures. A whole frame is only known
 * once the next one starts, so the last frame of a run has no whole-frame sample.
 */
#include "app/FrameClock.h"

#include "platform/core/FrameLoop.h"
#include "platform/core/HeapCount.h"
#include "platform/render/Graphics.h"

#include <cstdlib>
#include <cstring>

namespace App {

using namespace Engine;

namespace {
uint64_t Nanoseconds(std::chrono::steady_clock::duration d) {
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(d).count();
    // A negative count cast to unsigned would become a huge sample, so it is held at 0.
    return ns > 0 ? static_cast<uint64_t>(ns) : 0;
}
}  // namespace

FrameClock::FrameClock() {
    const char* measure = std::getenv("BH_MEASURE_FRAME_WORK");
    m_MeasureWork = measure && std::strcmp(measure, "1") == 0;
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
    if (m_Frame >= 0) {   // the frame before ends here
        const uint64_t whole = Nanoseconds(now - m_Start);
        m_WholeNs.Add(whole);
        // If StartLevel is called during frame 10, the level starts at 11; frame 10's time, added
        // here as frame 11 begins, is still left out.
        if (m_Frame >= m_LevelFrom) m_LevelNs.Add(whole);
    }
    ++m_Frame;
    m_Start = now;
    // Cleared so that a frame without a render stage subtracts nothing.
    m_Render = {};
    m_InFrame = true;
    m_AllocationsAtStart = HeapCount::thread();
}

void FrameClock::RenderStart() { m_RenderStart = Clock::now(); }

void FrameClock::RenderEnd() {
    // The wait falls inside the render span, so it is taken out of the simulation time but stays
    // in the frame's work.
    if (m_MeasureWork) Graphics::Finish();
    m_Render += Clock::now() - m_RenderStart;
}

void FrameClock::FrameEnd() {
    // A clock created in mid-frame may see an end before its first start; that frame has no start
    // time to measure from.
    if (!m_InFrame) return;
    m_InFrame = false;
    const Clock::time_point now = Clock::now();
    m_Ns.Add(Nanoseconds(now - m_Start - m_Render));
    if (m_MeasureWork) m_WorkNs.Add(Nanoseconds(now - m_Start));
    if (m_Frame >= m_AllocationsFrom) m_Allocations.Add(HeapCount::thread() - m_AllocationsAtStart);
}

void FrameClock::StartLevel() {
    m_LevelFrom = m_Frame + 1;
    m_LevelNs.Clear();
}

void FrameClock::CountAllocationsAfterNext() {
    // INT64_MAX stands for not yet set, so later calls change nothing. Called in frame 10,
    // counting starts with frame 12.
    if (m_AllocationsFrom == INT64_MAX) m_AllocationsFrom = m_Frame + 2;
}

FrameClock::Figures FrameClock::figures() const { return Of(m_Ns); }

FrameClock::Figures FrameClock::wholeFrames() const { return Of(m_WholeNs); }

FrameClock::Figures FrameClock::levelFrames() const { return Of(m_LevelNs); }

FrameClock::Figures FrameClock::frameWork() const { return Of(m_WorkNs); }

FrameClock::Figures FrameClock::Of(const Histogram& ns) {
    // Nanoseconds to milliseconds: 16,000,000 becomes 16.
    constexpr double kMs = 1e-6;
    Figures f;
    f.median = ns.Quantile(0.5) * kMs;
    f.p99 = ns.Quantile(0.99) * kMs;
    f.max = static_cast<double>(ns.max()) * kMs;
    f.mean = ns.mean() * kMs;
    return f;
}

FrameClock::Allocations FrameClock::allocations() const {
    Allocations a;
    a.perFrameMedian = m_Allocations.Quantile(0.5);
    a.perFrameMax = m_Allocations.max();
    a.total = m_Allocations.sum();
    return a;
}

}  // namespace App
