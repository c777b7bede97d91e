// A reuse pool for one kind of object: made once, then handed out and taken back instead of being
// created and destroyed. Four callbacks of the owner make, destroy, switch on and switch off an
// object; the pool only keeps the books. Main thread only, unlocked, owned by one manager.
//
//   ObjectPool<Engine::GameObject> pool([&] { return Engine::Instantiate(piece); }, {},
//                                       [](Engine::GameObject* o) { o->SetActive(true); },
//                                       [](Engine::GameObject* o) { o->SetActive(false); });
//   Engine::GameObject* piece = pool.Get();   ...   pool.Remove(piece);
//
// Engine objects are held by Ref: one destroyed behind the pool's back (a scene unload) reads as
// gone, is never handed out or called back for, and is dropped when the pool next passes it (Get
// for available ones, Clear for ones in use). Other types are held by plain pointer. Either way
// the pool never copies an object. Once the pool has held its peak number of objects, Get and
// Remove allocate nothing.
#pragma once

#include "framework/core/RingQueue.h"
#include "platform/core/Delegate.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace Framework {

template <class T>
class ObjectPool {
public:
    using Construct = Engine::Delegate<T*()>;
    using Callback = Engine::Delegate<void(T*)>;

    static constexpr const char* LOG_NULL = "Construct callback is null.";

    // --- Construction ----------------------------------------------------------------------
    // Only the construct callback is required; without it the pool logs LOG_NULL and can never
    // make an object.
    explicit ObjectPool(Construct onContruct, Callback onDestroy = {}, Callback onEnabled = {}, Callback onDisabled = {});
    ObjectPool(ObjectPool&&) = default;
    ObjectPool& operator=(ObjectPool&&) = default;

    // --- Handing out and taking back --------------------------------------------------------
    // The oldest available object, or a new one when none is available; recorded as in use and
    // switched on. Null only when no object can be made (no construct callback, or it made none);
    // then nothing is recorded and no callback runs.
    T* Get();
    // Takes an object in use back: available again, switched off. Anything else is ignored.
    void Remove(T* obj);

    // Room to book `count` objects at once, in use or available, without allocating; makes none.
    void Reserve(size_t count) {
        m_EnabledList.reserve(count);
        m_DisabledPool.Reserve(count);
    }

    // Makes objects until `count` are booked, in use or available (the new ones available and
    // switched off), so up to `count` can be in use at once without making one mid-play.
    void Prepare(size_t count) {
        Reserve(count);
        while (m_EnabledList.size() + m_DisabledPool.Size() < count) {
            T* obj = Add();
            if (!obj) return;
            m_DisabledPool.Push(Handle(obj));
            if (m_OnDisabled) m_OnDisabled(obj);
        }
    }

    // --- Queries ---------------------------------------------------------------------------
    std::vector<T*> GetAll() const;          // the objects in use, in the order handed out
    void GetAll(std::vector<T*>& out) const;  // the same, into `out` (cleared first)

    // --- Clearing --------------------------------------------------------------------------
    // destroy false: every object in use is taken back (switched off in the order handed out) and
    //   stays available, after those that already were.
    // destroy true: the destroy callback, if any, runs once for each object — in use first, in the
    //   order handed out, then available ones, oldest first — and the pool forgets them all.
    //   Callbacks may Get or Remove meanwhile: nothing is skipped and nothing destroyed twice.
    void Clear(bool destroy);

    static constexpr uint16_t constructStep = 1;   // objects one refill makes; never changes

private:
    static constexpr bool kEngineObject = std::is_base_of_v<Engine::Object, T>;
    using Handle = std::conditional_t<kEngineObject, Engine::Ref<T>, T*>;

    static T* Resolve(const Handle& h) {
        if constexpr (kEngineObject) return h.Get();
        else return h;
    }
    static bool Same(const Handle& a, const Handle& b) {
        if constexpr (kEngineObject) return a.id() == b.id();
        else return a == b;
    }
    T* Add();   // the refill step: the last object made is returned, the others become available

    Construct m_OnConstruct;
    Callback m_OnDestroy;
    Callback m_OnEnabled;
    Callback m_OnDisabled;
    std::vector<Handle> m_EnabledList;   // handed out, in the order handed out
    RingQueue<Handle> m_DisabledPool;    // available, oldest returned first
};

// ---------------------------------------------------------------------------------------------
// Template definitions

template <class T>
ObjectPool<T>::ObjectPool(Construct onContruct, Callback onDestroy, Callback onEnabled, Callback onDisabled)
    : m_OnConstruct(std::move(onContruct)),
      m_OnDestroy(std::move(onDestroy)),
      m_OnEnabled(std::move(onEnabled)),
      m_OnDisabled(std::move(onDisabled)) {
    if (!m_OnConstruct) Engine::Debug::LogError(LOG_NULL);
}

template <class T>
T* ObjectPool<T>::Add() {
    if (!m_OnConstruct) return nullptr;
    for (uint16_t i = 1; i < constructStep; ++i)
        if (T* extra = m_OnConstruct()) m_DisabledPool.Push(extra);
    return m_OnConstruct();
}

template <class T>
T* ObjectPool<T>::Get() {
    T* obj = nullptr;
    while (!obj && !m_DisabledPool.Empty()) obj = Resolve(m_DisabledPool.Pop());   // destroyed ones are dropped
    if (!obj) obj = Add();
    if (!obj) return nullptr;
    m_EnabledList.push_back(obj);
    if (m_OnEnabled) m_OnEnabled(obj);
    return obj;
}

template <class T>
void ObjectPool<T>::Remove(T* obj) {
    if (!obj) return;
    const Handle key(obj);
    // From the back: the object handed out last is the one most often given back first.
    for (size_t i = m_EnabledList.size(); i-- > 0;) {
        if (!Same(m_EnabledList[i], key)) continue;
        m_EnabledList.erase(m_EnabledList.begin() + static_cast<std::ptrdiff_t>(i));
        m_DisabledPool.Push(key);
        if (m_OnDisabled) m_OnDisabled(obj);
        return;
    }
}

template <class T>
std::vector<T*> ObjectPool<T>::GetAll() const {
    std::vector<T*> all;
    GetAll(all);
    return all;
}

template <class T>
void ObjectPool<T>::GetAll(std::vector<T*>& out) const {
    out.clear();
    for (const Handle& h : m_EnabledList)
        if (T* obj = Resolve(h)) out.push_back(obj);
}

template <class T>
void ObjectPool<T>::Clear(bool destroy) {
    // Callbacks run over lists taken out of the pool first, so they may use the pool meanwhile.
    std::vector<Handle> inUse = std::move(m_EnabledList);
    m_EnabledList.clear();
    if (!destroy) {
        for (const Handle& h : inUse) {
            T* obj = Resolve(h);
            if (!obj) continue;
            m_DisabledPool.Push(h);
            if (m_OnDisabled) m_OnDisabled(obj);
        }
        inUse.clear();
        if (m_EnabledList.empty()) m_EnabledList.swap(inUse);   // keeps the storage for the next round
        return;
    }
    RingQueue<Handle> available = std::move(m_DisabledPool);
    if (!m_OnDestroy) return;
    for (const Handle& h : inUse)
        if (T* obj = Resolve(h)) m_OnDestroy(obj);
    while (!available.Empty())
        if (T* obj = Resolve(available.Pop())) m_OnDestroy(obj);
}

}  // namespace Framework
