// The engine's log channel: five severities, a main-thread event and an any-thread event.
#pragma once

#include "platform/core/Delegate.h"

#include <exception>
#include <string>
#include <string_view>

namespace Engine {

enum class LogType { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4 };

const char* LogTypeName(LogType type);

class Debug {
public:
    // --- Writing ---------------------------------------------------------------------------
    static void Log(std::string_view message);
    static void LogWarning(std::string_view message);
    static void LogError(std::string_view message);
    static void LogAssertion(std::string_view message);
    static void LogException(const std::exception& e);
    static void LogException(std::string_view message);
    static void Write(LogType type, std::string_view message, std::string_view stackTrace = {});

    // --- Listening -------------------------------------------------------------------------
    // (message, stack trace, severity). The main-thread event hears messages from other threads
    // one frame later; the threaded event hears every message on the thread that wrote it.
    using Handler = Delegate<void(const std::string&, const std::string&, LogType)>;
    static Event<const std::string&, const std::string&, LogType>& logMessageReceived();
    static AtomicEvent<const std::string&, const std::string&, LogType>& logMessageReceivedThreaded();

    // --- Sink ------------------------------------------------------------------------------
    static void SetConsoleEnabled(bool enabled);          // stderr, one line per message
    static void SetConsoleMinimum(LogType mostVerbose);   // e.g. Warning hides plain Log lines
    static void FlushToMainThread();                      // the frame loop calls this once per frame
};

}  // namespace Engine
