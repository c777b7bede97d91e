// The page has one thread: an SDK's listener batches run on the main thread. Run runs its batch at
// once (it returns once the batch has run, as with a thread); Post runs its batch from the
// browser's next timer event, after the caller has returned, in the order handed over.
#include "platform/ads/CallbackThread.h"
#include "platform/core/Log.h"

#include <emscripten/emscripten.h>
#include <emscripten/eventloop.h>

#include <algorithm>

namespace Engine {

namespace {

void RunAll(std::vector<CallbackThread::Job>& jobs) {
    for (CallbackThread::Job& job : jobs) {
        try {
            job();
        } catch (const std::exception& e) {   // a listener's fault must not end the others
            Debug::LogException(e);
        } catch (...) {
            Debug::LogError("An ad listener threw something that is not an exception");
        }
    }
}

// The callback threads alive: a timer event of one that has gone does nothing.
std::vector<const CallbackThread*>& Alive() {
    static std::vector<const CallbackThread*> alive;
    return alive;
}

}  // namespace

CallbackThread::CallbackThread() {
    m_Queue.reserve(8);
    m_Taking.reserve(8);
    Alive().push_back(this);
}

CallbackThread::~CallbackThread() {
    m_Stopping = true;   // batches not yet begun are dropped
    auto& alive = Alive();
    alive.erase(std::remove(alive.begin(), alive.end(), this), alive.end());
}

void CallbackThread::Post(std::vector<Job> jobs) {
    m_Queue.push_back({std::move(jobs), nullptr});
    ++m_Handed;
    if (m_Queue.size() > 1) return;   // the event already asked for runs this batch too
    emscripten_set_timeout(
        [](void* self) {
            const auto& alive = Alive();
            if (std::find(alive.begin(), alive.end(), self) == alive.end()) return;
            static_cast<CallbackThread*>(self)->Loop();
        },
        0, this);
}

void CallbackThread::Run(std::vector<Job>& jobs) {
    RunAll(jobs);
    ++m_Handed;
    ++m_Finished;
}

// One timer event's turn: every batch posted until now, and those their jobs post meanwhile.
void CallbackThread::Loop() {
    while (!m_Queue.empty() && !m_Stopping) {
        m_Taking.swap(m_Queue);
        for (Batch& b : m_Taking) RunAll(b.owned);
        m_Finished += m_Taking.size();
        m_Taking.clear();
    }
}

}  // namespace Engine
