#include "platform/assets/LoadThread.h"
#include "platform/core/AsyncOperation.h"
#include "platform/core/Module.h"
#include "platform/core/Log.h"
#include "platform/core/WorkerThreads.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace Engine {

namespace {
struct Job {
    std::function<void()> work;
    LoadThread::Step step;
    std::shared_ptr<AsyncOperation> operation;
    std::shared_ptr<LoadThread::Progress> progress;
    float share = 0.9f;
    // Set once `work` has returned or thrown. The release store pairs with the acquire loads on
    // the main thread, so a step sees what the work wrote.
    std::atomic<bool> worked{false};
};

void RunWork(Job& job) {
    try {
        job.work();
    } catch (const std::exception& e) {   // work reports its own failures; this is a last guard
        Debug::LogException(std::string("LoadThread: ") + e.what());
    }
    // Also reached after an exception, so the step still runs and the job does not wait in
    // `posted` for good.
    job.worked.store(true, std::memory_order_release);
}

struct WorkerState {
    // Shared with the thread, under `lock`.
    std::mutex lock;
    std::condition_variable wake;
    std::deque<std::shared_ptr<Job>> todo;
    bool stopping = false;
    std::thread thread;
    // Main thread only.
    std::vector<std::shared_ptr<Job>> posted;   // in the order posted, until their step finishes
    bool installed = false;
    bool threaded = false;                      // installed with a thread; without one the frame hook works
};

WorkerState& Worker() {
    static WorkerState& s = *new WorkerState();   // outlives every static that could post at exit
    return s;
}

void ThreadMain() {
    WorkerState& s = Worker();
    while (true) {
        std::shared_ptr<Job> job;
        {
            std::unique_lock lock(s.lock);
            s.wake.wait(lock, [&] { return s.stopping || !s.todo.empty(); });
            // Checked before the queue, so a shutdown ends the loop even if jobs are waiting.
            if (s.stopping) return;
            job = std::move(s.todo.front());
            s.todo.pop_front();
        }
        // Runs outside the lock, so Post does not block the main thread while a long job is
        // working.
        RunWork(*job);
    }
}
}  // namespace

void LoadThread::Install(ModuleSetup& setup) {
    WorkerState& s = Worker();
    if (s.installed) return;
    s.installed = true;
    s.stopping = false;
    s.threaded = WorkerThreads::available();
    if (s.threaded) s.thread = std::thread(&ThreadMain);
    setup.AddHook(FrameStage::Input, Delegate<void()>(&LoadThread::RunMainThreadSteps), HookOrder::BundleLoads);
    setup.OnReset(Delegate<void()>([] { Worker().posted.clear(); }));
}

void LoadThread::Shutdown() {
    WorkerState& s = Worker();
    if (!s.installed) return;
    {
        std::lock_guard lock(s.lock);
        s.stopping = true;
        s.todo.clear();
    }
    s.wake.notify_all();
    if (s.threaded) s.thread.join();
    s.posted.clear();
    s.installed = false;
    s.threaded = false;
}

bool LoadThread::installed() { return Worker().installed; }

void LoadThread::Post(std::function<void()> work, Step step, std::shared_ptr<AsyncOperation> operation,
                      std::shared_ptr<Progress> progress, float share) {
    WorkerState& s = Worker();
    auto job = std::make_shared<Job>();
    job->work = std::move(work);
    job->step = std::move(step);
    job->operation = std::move(operation);
    job->progress = std::move(progress);
    job->share = share;
    s.posted.push_back(job);
    if (!s.threaded) return;   // the frame hook does the work itself
    {
        std::lock_guard lock(s.lock);
        s.todo.push_back(std::move(job));
    }
    s.wake.notify_one();
}

void LoadThread::RunMainThreadSteps() {
    WorkerState& s = Worker();
    if (s.posted.empty()) return;
    const Clock::time_point deadline = Clock::now() + FRAME_BUDGET;
    bool ranOne = false;
    // Steps may post more work: walk by index over what was there when the pass began.
    const size_t count = s.posted.size();
    size_t kept = 0;
    for (size_t i = 0; i < count; ++i) {
        std::shared_ptr<Job> job = s.posted[i];
        if (!s.threaded && !job->worked.load(std::memory_order_acquire)) RunWork(*job);
        bool finished = false;
        if (!job->worked.load(std::memory_order_acquire)) {
            if (job->operation && job->progress)
                job->operation->SetProgress(job->share * job->progress->value.load(std::memory_order_relaxed));
        } else if (!ranOne || Clock::now() < deadline) {
            ranOne = true;
            try {
                finished = !job->step || job->step(deadline);
            } catch (const std::exception& e) {
                Debug::LogException(std::string("LoadThread: ") + e.what());
                finished = true;
            }
        }
        if (s.posted.empty()) return;   // a step reset the world
        if (!finished) s.posted[kept++] = std::move(job);
    }
    // Keep what was posted during the pass, after what stays.
    s.posted.erase(s.posted.begin() + static_cast<std::ptrdiff_t>(kept), s.posted.begin() + static_cast<std::ptrdiff_t>(count));
}

}  // namespace Engine
