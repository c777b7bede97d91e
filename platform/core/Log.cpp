#include "platform/core/Log.h"
#include "platform/core/MainThread.h"

#include <array>
#include <cstdio>
#include <mutex>
#include <vector>

namespace Engine {

namespace {
struct Pending {
    std::string message, stackTrace;
    LogType type;
};

struct LogState {
    Event<const std::string&, const std::string&, LogType> mainEvent;
    AtomicEvent<const std::string&, const std::string&, LogType> threadedEvent;
    std::atomic<bool> console{true};
    std::atomic<int> consoleMinimum{static_cast<int>(LogType::Log)};
    std::mutex pendingLock;                 // messages from other threads for the main-thread event
    std::vector<Pending> pending;
    std::mutex consoleLock;                 // keeps stderr lines whole
};

LogState& State() {
    static LogState state;
    return state;
}

// The texts listeners are handed, kept per thread and per nesting level (a listener that logs in
// turn writes one level deeper), so once they have grown to a message's length, writing one
// allocates nothing. Deeper than this, a message gets texts of its own.
struct Texts {
    std::string message, stackTrace;
};
constexpr int kKeptLevels = 4;
thread_local std::array<Texts, kKeptLevels> t_Texts;
thread_local int t_Depth = 0;

// Severity order for the console filter: Log is the most verbose.
int Verbosity(LogType t) {
    switch (t) {
        case LogType::Log: return 3;
        case LogType::Warning: return 2;
        default: return 0;
    }
}
}  // namespace

const char* LogTypeName(LogType type) {
    switch (type) {
        case LogType::Error: return "Error";
        case LogType::Assert: return "Assert";
        case LogType::Warning: return "Warning";
        case LogType::Log: return "Log";
        case LogType::Exception: return "Exception";
    }
    return "Log";
}

void Debug::Log(std::string_view m) { Write(LogType::Log, m); }
void Debug::LogWarning(std::string_view m) { Write(LogType::Warning, m); }
void Debug::LogError(std::string_view m) { Write(LogType::Error, m); }
void Debug::LogAssertion(std::string_view m) { Write(LogType::Assert, m); }
void Debug::LogException(const std::exception& e) { Write(LogType::Exception, e.what()); }
void Debug::LogException(std::string_view m) { Write(LogType::Exception, m); }

void Debug::Write(LogType type, std::string_view message, std::string_view stackTrace) {
    LogState& s = State();
    Texts own;
    Texts& texts = t_Depth < kKeptLevels ? t_Texts[static_cast<size_t>(t_Depth)] : own;
    struct Level {
        Level() { ++t_Depth; }
        ~Level() { --t_Depth; }
    } level;
    texts.message.assign(message);
    texts.stackTrace.assign(stackTrace);
    const std::string& text = texts.message;
    const std::string& trace = texts.stackTrace;
    if (s.console.load(std::memory_order_relaxed) &&
        Verbosity(type) <= Verbosity(static_cast<LogType>(s.consoleMinimum.load(std::memory_order_relaxed)))) {
        std::lock_guard lock(s.consoleLock);
        std::fprintf(stderr, "[%s] %s\n", LogTypeName(type), text.c_str());
    }
    s.threadedEvent.Invoke(text, trace, type);
    if (MainThread::IsCurrent()) {
        s.mainEvent.Invoke(text, trace, type);
    } else {
        std::lock_guard lock(s.pendingLock);
        s.pending.push_back({text, trace, type});
    }
}

Event<const std::string&, const std::string&, LogType>& Debug::logMessageReceived() { return State().mainEvent; }
AtomicEvent<const std::string&, const std::string&, LogType>& Debug::logMessageReceivedThreaded() {
    return State().threadedEvent;
}

void Debug::SetConsoleEnabled(bool enabled) { State().console = enabled; }
void Debug::SetConsoleMinimum(LogType t) { State().consoleMinimum = static_cast<int>(t); }

void Debug::FlushToMainThread() {
    LogState& s = State();
    std::vector<Pending> batch;
    {
        std::lock_guard lock(s.pendingLock);
        if (s.pending.empty()) return;
        batch.swap(s.pending);
    }
    for (const auto& p : batch) s.mainEvent.Invoke(p.message, p.stackTrace, p.type);
}

}  // namespace Engine
