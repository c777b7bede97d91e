#include "game/screens/CommonFunction.h"

#include "framework/core/TimerSystem.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/Time.h"
#include "platform/core/Utf.h"
#include "platform/render/Camera.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RectTransformUtility.h"

#include <algorithm>

namespace Game {

using namespace Engine;

CommonFunction::CommonFunction() {
    // Timers of a world that is torn down are destroyed without stopping, so their records would
    // never come back; a new world starts with all of them free.
    FrameLoop::onReset().Subscribe([this] { OnWorldReset(); });
}

// --- Delayed call ------------------------------------------------------------------------------

void CommonFunction::AddCall() {
    auto call = std::make_unique<DelayedCall>();
    DelayedCall* raw = call.get();
    // Both bound to the record's address: copies stay small enough to need no heap.
    raw->fire = Framework::ObjectCallback([this, raw](const std::any&) { Fire(*raw); });
    raw->stopped = Delegate<void(Framework::TimerObject*)>([this, raw](Framework::TimerObject*) { Release(*raw); });
    m_Calls.push_back(std::move(call));
    m_FreeCalls.push_back(raw);
}

CommonFunction::DelayedCall& CommonFunction::FreeCall() {
    if (m_FreeCalls.empty()) AddCall();
    DelayedCall* call = m_FreeCalls.back();
    m_FreeCalls.pop_back();
    call->inUse = true;
    return *call;
}

void CommonFunction::PrepareDelayedCalls(size_t count) {
    m_Calls.reserve(count);
    m_FreeCalls.reserve(count);
    while (m_Calls.size() < count) AddCall();
    Framework::TimerSystem::Prepare(count);
}

void CommonFunction::DeleayToFunction(Delegate<void()> targetAction, float deleayTime) {
    DelayedCall& call = FreeCall();
    call.action = std::move(targetAction);
    Framework::TimerObject* timer = Framework::TimerSystem::Start(call.fire, false, deleayTime, 0.f, 0, {});
    if (!timer) {
        Release(call);
        return;
    }
    timer->onStopEvent.Subscribe(call.stopped);
    call.timer = timer;
}

void CommonFunction::Fire(DelayedCall& call) {
    // The timer goes back to the pool even when the action throws (the frame loop logs it).
    struct StopAfter {
        DelayedCall& call;
        ~StopAfter() { call.timer.Stop(); }
    } stopAfter{call};
    const Delegate<void()> action = std::move(call.action);
    call.action = nullptr;
    if (action) action();
}

void CommonFunction::Release(DelayedCall& call) {
    if (!call.inUse) return;
    call.inUse = false;
    call.action = nullptr;
    call.timer.Reset();
    m_FreeCalls.push_back(&call);
}

void CommonFunction::OnWorldReset() {
    m_FreeCalls.clear();
    for (auto& call : m_Calls) {
        call->inUse = false;
        call->action = nullptr;
        call->timer.Reset();
        m_FreeCalls.push_back(call.get());
    }
    TimerTweener = {};
    ScaleTweener = {};
}

// --- Slow motion -------------------------------------------------------------------------------

void CommonFunction::BulletTime(float initScale, float /*resetTime*/) {
    TimerTweener.Kill();
    Time::SetTimeScale(initScale);
    TimerTweener = Tweens::Value(initScale, 1.f, 1.5f, [](float scale) { Time::SetTimeScale(scale); })
                       ->SetEase(Ease::Linear)
                       ->SetIgnoreTimeScale();
}

// --- Panel pop-in ------------------------------------------------------------------------------

void CommonFunction::OnCommonPanelTween(Transform* target, float time, float value) {
    ScaleTweener.Complete();   // the previous target jumps to its rest scale (its completion sets it)
    if (!target) return;
    m_ScaleTarget = target;
    m_ScaleRest = target->localScale();
    target->SetLocalScale(m_ScaleRest * value);
    ScaleTweener = Tweens::Scale(target, m_ScaleRest, time)->SetEase(Ease::OutElastic)->OnComplete([this] {
        if (Transform* t = m_ScaleTarget.Get()) t->SetLocalScale(m_ScaleRest);
    });
}

// --- World to canvas ---------------------------------------------------------------------------

Vector2 CommonFunction::OnGetWorldToUIPos(Canvas* targetCanvas, Vector3 worldPos) {
    Vector2 local(0.f);
    const Camera* camera = Camera::main();
    RectTransform* rect = targetCanvas ? targetCanvas->rectTransform() : nullptr;
    if (!camera || !rect) return local;
    const Vector3 screen = camera->WorldToScreenPoint(worldPos);
    // The canvas's own camera for conversions: none for an overlay, whose world is in pixels.
    RectTransformUtility::ScreenPointToLocalPointInRectangle(*rect, Vector2(screen.x, screen.y), targetCanvas->eventCamera(), local);
    return local;
}

// --- Text --------------------------------------------------------------------------------------

std::string CommonFunction::OnGetMinuteWithSecond(int value) {
    value = std::max(value, 0);
    const int minutes = value / 60, seconds = value % 60;
    std::string text = value >= 600 ? std::to_string(minutes) : "0" + std::to_string(minutes);
    text += ':';
    if (seconds < 10) text += '0';
    text += std::to_string(seconds);
    return text;
}

std::string CommonFunction::onCutText(const std::string& targetString, int limitLength, const std::string& replaceString) {
    const size_t limit = static_cast<size_t>(std::max(limitLength, 0));
    if (Engine::Utf::Utf16Length(targetString) <= limit) return targetString;
    return Engine::Utf::KeepUtf16Units(targetString, limit) + replaceString;   // never half of a surrogate pair
}

}  // namespace Game
