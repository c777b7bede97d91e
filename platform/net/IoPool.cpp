/*
 * Runs asio work on one shared io_context served by two to four threads. context() starts the
 * threads when there are none and Shutdown() joins them, both under the same lock, so a start and
 * a stop cannot interleave.
 */
#include "platform/net/IoPool.h"

#include <asio/executor_work_guard.hpp>

#include <algorithm>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace Engine {

namespace {
struct Pool {
    std::mutex lock;
    asio::io_context context;
    std::optional<asio::executor_work_guard<asio::io_context::executor_type>> work;
    std::vector<std::thread> threads;
    // hardware_concurrency() may report 0, which becomes 2; 16 becomes 4.
    int count = std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 2, 4);

    void Start() {
        if (!threads.empty()) return;
        // After a stop, run() would return at once until the context is restarted.
        context.restart();
        // Keeps run() from returning while no handler is pending.
        work.emplace(context.get_executor());
        for (int i = 0; i < count; ++i) threads.emplace_back([this] { context.run(); });
    }
    void Stop() {
        work.reset();
        context.stop();
        for (auto& t : threads) if (t.joinable()) t.join();
        threads.clear();
    }
    ~Pool() { Stop(); }
};
Pool& IoThreads() {
    static Pool p;
    return p;
}
}  // namespace

asio::io_context& IoPool::context() {
    Pool& p = IoThreads();
    std::lock_guard guard(p.lock);
    p.Start();
    return p.context;
}

int IoPool::threadCount() { return IoThreads().count; }

void IoPool::Shutdown() {
    Pool& p = IoThreads();
    std::lock_guard guard(p.lock);
    p.Stop();
}

}  // namespace Engine
