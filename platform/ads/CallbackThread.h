// A thread of its own that runs batches of callbacks, as an SDK calls its listeners from its own
// thread. Run hands it a batch and returns once the batch has run; Post hands it over and returns
// at once. A callback that throws is logged and the batch goes on.
#pragma once

#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace Engine {

class CallbackThread {
public:
    using Job = std::function<void()>;

    CallbackThread();
    ~CallbackThread();   // stops (batches not yet begun are dropped) and joins
    CallbackThread(const CallbackThread&) = delete;
    CallbackThread& operator=(const CallbackThread&) = delete;

    std::thread::id id() const;
    void Post(std::vector<Job> jobs);
    void Run(std::vector<Job>& jobs);   // the jobs stay in the list (for its capacity)

private:
    struct Impl;
    std::unique_ptr<Impl> m;
};

}  // namespace Engine
