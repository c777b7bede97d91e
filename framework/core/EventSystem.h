// Integer-keyed message routing: callbacks register for an event id and receive every message
// broadcast to it. An id can cache: its messages are held back and delivered, in order, when
// caching is switched off. A global listener hears every broadcast first.
// Main thread, except subscribing to onBroadcastEvent, which any thread may do.
#pragma once

#include "framework/core/IntKeyMap.h"
#include "framework/core/ObjectCallback.h"
#include "framework/core/Singleton.h"
#include "platform/core/Delegate.h"

#include <any>
#include <deque>
#include <string_view>

namespace Framework {

class EventSystem : public Singleton<EventSystem> {
public:
    static constexpr std::string_view LOG_CALLBACK_NULL = "Event callback {0} is null.";
    static constexpr std::string_view LOG_GET = "Can't find out event callback:{0}.";

    using Callback = ObjectCallback;

    // One known event id. Entries are never removed once made.
    struct EventObject {
        Engine::Event<const std::any&> callback;   // subscribers, in subscription order
        bool isCache = false;                      // while true, broadcasts are queued
        std::deque<std::any> cacheQueue;           // held-back messages, oldest first
    };

    // Told of every broadcast (id, message) before the id's own subscribers.
    using BroadcastHandler = Engine::Delegate<void(int, const std::any&)>;
    static inline Engine::AtomicEvent<int, const std::any&> onBroadcastEvent;

    // --- Subscribers -----------------------------------------------------------------------
    // Subscribes once: a callback already registered for the id moves to the end.
    static void Register(int id, const Callback& onCallback);
    static void Cancel(int id, const Callback& onCallback);       // the entry stays
    static void Clear(int id);                                    // drops subscribers; cache stays

    // --- Messages --------------------------------------------------------------------------
    // Switching caching off delivers the held-back messages now, oldest first, or discards them
    // when the id has no subscribers.
    static void SetCache(int id, bool isCache);
    static inline void Broadcast(int id, const std::any& msg);
    static bool HasEvent(int id);                                 // an entry exists, subscribers or not

    // Made on first use. A reset of the engine's world (FrameLoop::Reset) forgets every entry,
    // since the subscribers belonged to that world.
    EventSystem();

private:
    void OnWorldReset() {
        m_CallbackMap.Clear();
        s_LastEntry = nullptr;
    }
    // The slow halves of Broadcast, out of line so the inlined hot path stays a few instructions.
    EventObject* FindAndRemember(int id);                          // nullptr (and logs) if unknown
    static void Queue(EventObject& entry, const std::any& msg);

    IntKeyMap<EventObject> m_CallbackMap;                          // entries keep their address
    // The entry last broadcast to: a program tends to raise the same id again and again. Valid
    // because entries never move and are only dropped all at once, which also forgets this.
    // Static, so a repeated broadcast needs neither the instance nor its first-use check.
    static inline int s_LastId = 0;
    static inline EventObject* s_LastEntry = nullptr;
};

// Inline: a broadcast to the id just raised costs a compare and the subscribers' own calls.
void EventSystem::Broadcast(int id, const std::any& msg) {
    onBroadcastEvent.Invoke(id, msg);   // one load while nobody listens
    EventObject* entry = (s_LastEntry != nullptr && s_LastId == id) ? s_LastEntry : instance().FindAndRemember(id);
    if (entry == nullptr) [[unlikely]] return;
    if (entry->isCache) [[unlikely]] return Queue(*entry, msg);
    entry->callback.Invoke(msg);
}

}  // namespace Framework
