/*
 * Runs batches of jobs on one thread, in the order they are handed over. One mutex guards the
 * queue and its counters, and Loop swaps the queue into a list of its own and runs that unlocked,
 * so more can be handed over meanwhile.
 */
#include "platform/ads/CallbackThread.h"
#include "platform/core/Log.h"

namespace Engine {

namespace {

void RunAll(std::vector<CallbackThread::Job>& jobs) {
    for (CallbackThread::Job& job : jobs) {
        try {
            job();
        } catch (const std::exception& e) {   // a listener's fault must not end the thread
            Debug::LogException(e);
        } catch (...) {
            Debug::LogError("An ad listener threw something that is not an exception");
        }
    }
}

}  // namespace

CallbackThread::CallbackThread() {
    m_Queue.reserve(8);
    m_Taking.reserve(8);
    m_Thread = std::thread([this] { Loop(); });
}

CallbackThread::~CallbackThread() {
    {
        std::lock_guard<std::mutex> guard(m_Lock);
        m_Stopping = true;
    }
    m_Wake.notify_one();
    m_Thread.join();
}

void CallbackThread::Post(std::vector<Job> jobs) {
    {
        std::lock_guard<std::mutex> guard(m_Lock);
        m_Queue.push_back({std::move(jobs), nullptr});
        ++m_Handed;
    }
    m_Wake.notify_one();
}

// Must not be called from within a job: the loop would then wait for itself.
void CallbackThread::Run(std::vector<Job>& jobs) {
    std::unique_lock<std::mutex> guard(m_Lock);
    m_Queue.push_back({{}, &jobs});
    const uint64_t mine = ++m_Handed;
    m_Wake.notify_one();
    m_Done.wait(guard, [&] { return m_Finished >= mine || m_Stopping; });
}

void CallbackThread::Loop() {
    std::unique_lock<std::mutex> guard(m_Lock);
    for (;;) {
        m_Wake.wait(guard, [&] { return m_Stopping || !m_Queue.empty(); });
        if (m_Stopping) break;
        m_Taking.swap(m_Queue);
        guard.unlock();
        for (Batch& b : m_Taking) RunAll(b.borrowed ? *b.borrowed : b.owned);
        const auto ran = static_cast<uint64_t>(m_Taking.size());
        m_Taking.clear();
        guard.lock();
        // Order makes a count enough for Run to know its batch is done: when batches 1 and 2 are
        // taken together, this goes from 0 to 2 and releases both callers.
        m_Finished += ran;
        m_Done.notify_all();
    }
    m_Done.notify_all();
}

}  // namespace Engine
