#include "platform/ads/CallbackThread.h"
#include "platform/core/Log.h"

#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>
#include <asio/post.hpp>

#include <future>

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

struct CallbackThread::Impl {
    asio::io_context context;
    asio::executor_work_guard<asio::io_context::executor_type> guard{asio::make_work_guard(context)};
    std::thread thread{[this] { context.run(); }};
};

CallbackThread::CallbackThread() : m(std::make_unique<Impl>()) {}

CallbackThread::~CallbackThread() {
    m->guard.reset();
    m->context.stop();
    m->thread.join();
}

std::thread::id CallbackThread::id() const { return m->thread.get_id(); }

void CallbackThread::Post(std::vector<Job> jobs) {
    asio::post(m->context, [jobs = std::move(jobs)]() mutable { RunAll(jobs); });
}

void CallbackThread::Run(std::vector<Job>& jobs) {
    std::promise<void> done;
    std::future<void> finished = done.get_future();
    asio::post(m->context, [&jobs, &done] {
        RunAll(jobs);
        done.set_value();
    });
    finished.wait();
}

}  // namespace Engine
