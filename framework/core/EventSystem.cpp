#include "framework/core/EventSystem.h"

#include "platform/core/Format.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/Log.h"

namespace Framework {

namespace {
// Out of line so that a broadcast to a known id carries none of the formatting machinery.
[[gnu::cold, gnu::noinline]] void ReportUnknown(Engine::FormatPattern<int> pattern, int id) {
    Engine::Debug::Log(Engine::Format(pattern, id));
}
}  // namespace

EventSystem::EventSystem() { Engine::FrameLoop::onReset().Subscribe({this, &EventSystem::OnWorldReset}); }

void EventSystem::Register(int id, const Callback& onCallback) {
    if (!onCallback) {
        Engine::Debug::LogError(Engine::Format(LOG_CALLBACK_NULL, id));
        return;
    }
    EventObject& entry = instance().m_CallbackMap[id];
    entry.callback.Unsubscribe(onCallback);
    entry.callback.Subscribe(onCallback);
}

void EventSystem::Cancel(int id, const Callback& onCallback) {
    if (!onCallback) {
        Engine::Debug::LogError(Engine::Format(LOG_CALLBACK_NULL, id));
        return;
    }
    if (EventObject* entry = instance().m_CallbackMap.Find(id)) entry->callback.Unsubscribe(onCallback);
}

void EventSystem::Clear(int id) {
    if (EventObject* entry = instance().m_CallbackMap.Find(id)) entry->callback.Clear();
}

void EventSystem::SetCache(int id, bool isCache) {
    EventObject& entry = instance().m_CallbackMap[id];
    entry.isCache = isCache;
    if (isCache) return;
    if (entry.callback.Empty()) {
        entry.cacheQueue.clear();
        return;
    }
    // Each message leaves the queue before delivery, so a subscriber that broadcasts, or switches
    // caching again, sees a consistent queue; caching switched back on keeps the rest queued.
    while (!entry.isCache && !entry.cacheQueue.empty()) {
        std::any msg = std::move(entry.cacheQueue.front());
        entry.cacheQueue.pop_front();
        entry.callback.Invoke(msg);
    }
}

EventSystem::EventObject* EventSystem::FindAndRemember(int id) {
    EventObject* entry = m_CallbackMap.Find(id);
    if (!entry) {   // not remembered: the id may be registered later
        ReportUnknown(LOG_GET, id);
        return nullptr;
    }
    s_LastId = id;
    s_LastEntry = entry;
    return entry;
}

void EventSystem::Queue(EventObject& entry, const std::any& msg) { entry.cacheQueue.push_back(msg); }

bool EventSystem::HasEvent(int id) {
    return instance().m_CallbackMap.Contains(id);
}

}  // namespace Framework
