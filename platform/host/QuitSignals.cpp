/*
 * Notes SIGINT and SIGTERM in one process-wide flag, which the host polls between frames. The
 * constructor clears the flag before installing the handlers, and the destructor restores the
 * actions saved then.
 */
#include "platform/host/QuitSignals.h"

#include <atomic>
#include <csignal>

#include <signal.h>

namespace Engine {

namespace {
constexpr int kSignals[] = {SIGINT, SIGTERM};
std::atomic<bool> s_Received{false};
struct sigaction s_Previous[2];

void OnSignal(int) { s_Received.store(true, std::memory_order_relaxed); }   // lock-free: safe in a handler
}  // namespace

QuitSignals::QuitSignals() {
    s_Received.store(false);
    struct sigaction action {};
    action.sa_handler = &OnSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESETHAND restores a signal's default action once it is caught; SA_RESTART resumes
    // interrupted system calls.
    action.sa_flags = SA_RESETHAND | SA_RESTART;
    for (int i = 0; i < 2; ++i) sigaction(kSignals[i], &action, &s_Previous[i]);
}

QuitSignals::~QuitSignals() {
    for (int i = 0; i < 2; ++i) sigaction(kSignals[i], &s_Previous[i], nullptr);
}

bool QuitSignals::received() { return s_Received.load(std::memory_order_relaxed); }

}  // namespace Engine
