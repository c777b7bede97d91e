#include "app/FrameClock.h"

#include "platform/core/FrameLoop.h"

#include <algorithm>
#include <climits>

namespace App {

using namespace Engine;

FrameClock::FrameClock() {
    m_Ms.reserve(1 << 18);   // more than an hour at 60 frames per second before the list grows
    m_Hooks[0] = FrameLoop::AddHook(FrameStage::Input, Delegate<void()>(this, &FrameClock::FrameStart), HookOrder::First);
    m_Hooks[1] = FrameLoop::AddHook(FrameStage::Render, Delegate<void()>(this, &FrameClock::RenderStart), HookOrder::First);
    m_Hooks[2] = FrameLoop::AddHook(FrameStage::Render, Delegate<void()>(this, &FrameClock::RenderEnd), HookOrder::Last);
    m_Hooks[3] = FrameLoop::AddHook(FrameStage::EndOfFrame, Delegate<void()>(this, &FrameClock::FrameEnd), HookOrder::First);
}

FrameClock::~FrameClock() {
    for (uint64_t id : m_Hooks) FrameLoop::RemoveHook(id);
}

void FrameClock::FrameStart() {
    m_Start = Clock::now();
    m_Render = {};
    m_InFrame = true;
}

void FrameClock::RenderStart() { m_RenderStart = Clock::now(); }

void FrameClock::RenderEnd() { m_Render += Clock::now() - m_RenderStart; }

void FrameClock::FrameEnd() {
    if (!m_InFrame) return;
    m_InFrame = false;
    const Clock::duration simulated = Clock::now() - m_Start - m_Render;
    m_Ms.push_back(std::chrono::duration<float, std::milli>(simulated).count());
}

FrameClock::Figures FrameClock::figures() const {
    Figures f;
    if (m_Ms.empty()) return f;
    std::vector<float> sorted(m_Ms);
    std::sort(sorted.begin(), sorted.end());
    const auto at = [&](double q) { return static_cast<double>(sorted[static_cast<size_t>(q * static_cast<double>(sorted.size() - 1) + 0.5)]); };
    f.median = at(0.5);
    f.p99 = at(0.99);
    f.max = static_cast<double>(sorted.back());
    return f;
}

}  // namespace App
