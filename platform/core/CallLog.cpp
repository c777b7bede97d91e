#include "platform/core/CallLog.h"
#include "platform/core/Application.h"
#include "platform/core/File.h"
#include "platform/core/Log.h"
#include "platform/core/WorkerThreads.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

namespace Engine {

namespace {

constexpr size_t kBatchReserve = 64 * 1024;   // pending text before the buffer has to grow
std::atomic<uint64_t> g_SizeLimit{CallLog::kDefaultSizeLimit};

std::mutex& LogsLock() {
    static std::mutex lock;
    return lock;
}
std::vector<CallLog*>& Logs() {   // every live call log, for FlushAll
    static std::vector<CallLog*> logs;
    return logs;
}

}  // namespace

struct CallLog::Impl {
    std::string fileName, what;
    std::string folder;                      // the data folder lines go to (main thread's view)

    std::mutex lock;                         // guards everything below
    std::condition_variable wake, written;
    std::string pending;                     // lines not yet taken by the writer
    std::string pendingFolder;               // where the pending lines go
    uint64_t appended = 0, done = 0;         // batches handed over and written
    bool stopping = false;
    std::thread writer;                      // none where the platform runs no worker threads

    std::string error;                       // a failure to say on the calling thread (empty: none)
    std::atomic<bool> hasError{false};

    std::string batch;                       // the writer's: the lines being written
    bool failed = false;                     // the writer's: said so, and not written since

    void Run() {
        std::unique_lock<std::mutex> guard(lock);
        for (;;) {
            wake.wait(guard, [&] { return stopping || !pending.empty(); });
            if (pending.empty()) return;   // stopping with nothing left
            batch.swap(pending);
            const std::string path = pendingFolder + "/" + fileName;
            const uint64_t upTo = appended;
            guard.unlock();
            Write(path);
            batch.clear();
            guard.lock();
            done = upTo;
            written.notify_all();
        }
    }

    // Without a writer thread: the pending lines now, on the calling thread.
    void WritePendingHere() {
        if (pending.empty()) return;
        batch.swap(pending);
        Write(pendingFolder + "/" + fileName);
        batch.clear();
        done = appended;
    }

    void Write(const std::string& path) {
        try {
            Rotate(path);
            File::Append(path, batch);
            failed = false;
        } catch (const std::exception& e) {
            if (!failed) {
                std::lock_guard<std::mutex> guard(lock);
                error = what + " are not recorded: " + e.what();
                hasError = true;
            }
            failed = true;
        }
    }

    // Said where the lines come from, so the log reads like the calls that failed.
    void SayError() {
        if (!hasError.load()) return;
        std::string message;
        {
            std::lock_guard<std::mutex> guard(lock);
            message.swap(error);
            hasError = false;
        }
        if (!message.empty()) Debug::LogError(message);
    }

    void Rotate(const std::string& path) const {
        const uint64_t limit = g_SizeLimit.load(std::memory_order_relaxed);
        if (limit == 0) return;
        std::error_code error;
        const uintmax_t size = std::filesystem::file_size(path, error);
        if (error || size == 0 || size + batch.size() <= limit) return;
        std::filesystem::rename(path, path + ".1", error);   // replaces the previous one
        if (error) throw std::system_error(error, "cannot set " + path + " aside");
    }
};

CallLog::CallLog(std::string fileName, std::string what) : m(std::make_unique<Impl>()) {
    m->fileName = std::move(fileName);
    m->what = std::move(what);
    m->pending.reserve(kBatchReserve);
    m->batch.reserve(kBatchReserve);
    if (WorkerThreads::available()) m->writer = std::thread([impl = m.get()] { impl->Run(); });
    std::lock_guard<std::mutex> guard(LogsLock());
    Logs().push_back(this);
}

CallLog::~CallLog() {
    {
        std::lock_guard<std::mutex> guard(LogsLock());
        std::erase(Logs(), this);
    }
    {
        std::lock_guard<std::mutex> guard(m->lock);
        m->stopping = true;
    }
    m->wake.notify_one();
    if (m->writer.joinable()) m->writer.join();   // the writer empties the pending lines first
    else m->WritePendingHere();
}

void CallLog::Append(std::string_view line) {
    const std::string& folder = Application::persistentDataPath();
    if (folder != m->folder) {   // lines so far belong to the old folder
        Flush();
        m->folder = folder;
    }
    {
        std::lock_guard<std::mutex> guard(m->lock);
        if (m->pending.empty() && m->pendingFolder != m->folder) m->pendingFolder = m->folder;
        m->pending += line;
        ++m->appended;
    }
    m->wake.notify_one();
    if (!m->writer.joinable()) m->WritePendingHere();
    m->SayError();
}

void CallLog::Flush() {
    if (!m->writer.joinable()) m->WritePendingHere();
    {
        std::unique_lock<std::mutex> guard(m->lock);
        const uint64_t upTo = m->appended;
        m->written.wait(guard, [&] { return m->done >= upTo; });
    }
    m->SayError();
}

void CallLog::FlushAll() {
    std::lock_guard<std::mutex> guard(LogsLock());
    for (CallLog* log : Logs()) log->Flush();
}

void CallLog::SetSizeLimit(uint64_t bytes) { g_SizeLimit.store(bytes, std::memory_order_relaxed); }
uint64_t CallLog::sizeLimit() { return g_SizeLimit.load(std::memory_order_relaxed); }

}  // namespace Engine
