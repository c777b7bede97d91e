// A thread of its own that runs batches of callbacks, as an SDK calls its listeners from its own
// thread. Run hands it a batch and returns once the batch has run; Post hands it over and returns
// at once. Batches run in the order handed over; a callback that throws is logged and the batch
// goes on. A job keeps its callable in place (no heap), so a batch list that is reused allocates
// nothing once it has grown.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <new>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

namespace Engine {

// A callable kept within the object: up to kCapacity bytes of captures.
class InplaceJob {
public:
    static constexpr size_t kCapacity = 192;

    template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, InplaceJob>>>
    InplaceJob(F&& f) {   // NOLINT: implicit, like std::function
        using T = std::decay_t<F>;
        static_assert(sizeof(T) <= kCapacity && alignof(T) <= alignof(std::max_align_t), "captures too large for a job");
        new (m_Storage) T(std::forward<F>(f));
        m_Ops = &kOps<T>;
    }
    InplaceJob(InplaceJob&& other) noexcept { Take(other); }
    InplaceJob& operator=(InplaceJob&& other) noexcept {
        if (this != &other) {
            Reset();
            Take(other);
        }
        return *this;
    }
    InplaceJob(const InplaceJob&) = delete;
    InplaceJob& operator=(const InplaceJob&) = delete;
    ~InplaceJob() { Reset(); }

    void operator()() { m_Ops->call(m_Storage); }

private:
    struct Ops {
        void (*call)(void*);
        void (*move)(void* from, void* to);   // constructs at `to`, destroys `from`
        void (*destroy)(void*);
    };
    template <class T>
    static constexpr Ops kOps = {
        [](void* p) { (*static_cast<T*>(p))(); },
        [](void* from, void* to) {
            new (to) T(std::move(*static_cast<T*>(from)));
            static_cast<T*>(from)->~T();
        },
        [](void* p) { static_cast<T*>(p)->~T(); }};

    void Take(InplaceJob& other) {   // other is left empty
        m_Ops = other.m_Ops;
        if (m_Ops) m_Ops->move(other.m_Storage, m_Storage);
        other.m_Ops = nullptr;
    }
    void Reset() {
        if (m_Ops) m_Ops->destroy(m_Storage);
        m_Ops = nullptr;
    }

    alignas(std::max_align_t) unsigned char m_Storage[kCapacity];
    const Ops* m_Ops = nullptr;
};

class CallbackThread {
public:
    using Job = InplaceJob;

    CallbackThread();
    ~CallbackThread();   // stops (batches not yet begun are dropped) and joins
    CallbackThread(const CallbackThread&) = delete;
    CallbackThread& operator=(const CallbackThread&) = delete;

    std::thread::id id() const { return m_Thread.get_id(); }
    void Post(std::vector<Job> jobs);
    void Run(std::vector<Job>& jobs);   // the jobs stay in the list (for its capacity)

private:
    struct Batch {
        std::vector<Job> owned;           // posted
        std::vector<Job>* borrowed = nullptr;   // run: the caller's, while it waits
    };
    void Loop();

    std::mutex m_Lock;
    std::condition_variable m_Wake, m_Done;
    std::vector<Batch> m_Queue;           // in order handed over
    std::vector<Batch> m_Taking;          // the thread's: the batches it runs now
    uint64_t m_Handed = 0, m_Finished = 0;
    bool m_Stopping = false;
    std::thread m_Thread;
};

}  // namespace Engine
