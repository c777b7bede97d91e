/*
 * Holds the main thread's id in an atomic, so any thread can ask while another one binds.
 */
#include "platform/core/MainThread.h"

#include <atomic>
#include <thread>

namespace Engine::MainThread {
namespace {
std::atomic<std::thread::id> s_Main{};
}
void Bind() { s_Main.store(std::this_thread::get_id()); }
bool IsCurrent() {
    const auto id = s_Main.load();
    return id == std::thread::id{} || id == std::this_thread::get_id();
}
}  // namespace Engine::MainThread
