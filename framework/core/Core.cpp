#include "framework/core/Core.h"
#include "framework/core/RingQueue.h"

#include <mutex>
#include <optional>

namespace Framework {

namespace {
// The dispatcher's state lives apart from any Core object: threads may call Invoke before the
// first Core exists and after the last one is gone. It is never destroyed, for the same reason.
struct Dispatcher {
    std::recursive_mutex lock;                              // the queue's lock; held while a call runs
    std::optional<RingQueue<Core::InvokeObject>> m_InvokeQueue;   // present while its Core lives
    Engine::ObjectId owner;                                 // the Core that made the queue (main thread only)
};

Dispatcher& D() {
    static Dispatcher* const d = new Dispatcher;
    return *d;
}
}  // namespace

bool Core::Invoke(ObjectCallback callback, std::any arg) {
    Dispatcher& d = D();
    std::lock_guard guard(d.lock);
    if (!d.m_InvokeQueue) return false;
    if (callback) d.m_InvokeQueue->Push({std::move(callback), std::move(arg)});
    return true;
}

Engine::CoroutineHandle Core::StartTask(Engine::Coroutine task) { return instance()->StartCoroutine(std::move(task)); }

void Core::StopTask(Engine::CoroutineHandle task) { Engine::CoroutineRunner::Stop(task); }

void Core::Update() {
    Dispatcher& d = D();
    if (d.owner != id()) {
        // A second Core leaves the queue to the first, and takes over once the first is gone.
        std::lock_guard guard(d.lock);
        if (d.m_InvokeQueue) return;
        d.m_InvokeQueue.emplace();
        d.owner = id();
    }
    // No member of this Core is touched inside the loop: a call may destroy it.
    for (;;) {
        std::lock_guard guard(d.lock);
        if (!d.m_InvokeQueue || d.m_InvokeQueue->Empty()) return;
        const InvokeObject entry = d.m_InvokeQueue->Pop();
        entry.callback(entry.arg);
    }
}

void Core::Awake() {
    MonoSingleton<Core>::Awake();
    Engine::SceneManager::DontDestroyOnLoad(gameObject());
    Dispatcher& d = D();
    std::lock_guard guard(d.lock);
    // A second Core neither replaces the live queue (its calls would be lost) nor drains it.
    if (d.m_InvokeQueue) return;
    d.m_InvokeQueue.emplace();
    d.owner = id();
}

void Core::OnDestroy() {
    Dispatcher& d = D();
    std::lock_guard guard(d.lock);
    if (d.owner != id()) return;
    d.m_InvokeQueue.reset();
    d.owner = {};
}

}  // namespace Framework
