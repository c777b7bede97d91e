// Appends lines of text to one log file, opened and closed again for every line. It can also copy
// every message of the engine's log channel into the file, from whatever thread logged it.
// Log and OnReceivedLog may run on any thread at once: each line reaches the file whole, in one
// append. Init, path and receivedLog are meant for start-up; a line logged meanwhile uses either
// the old or the new settings, never a mix of half of each.
#pragma once

#include "framework/core/Singleton.h"
#include "platform/core/AtomicSharedPtr.h"
#include "platform/core/Log.h"

#include <any>
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace Framework {

class LogSystem : public Singleton<LogSystem> {
public:
    static constexpr std::string_view LOG_NULL = "Log path is null or empty, please run the init first.";
    static constexpr std::string_view FORMAT_CONSOLE = "[{0}] {1}";   // (severity name, message)

    // Turns a message into the text written for it.
    using Formatter = std::function<std::string(const std::any& message)>;

    // --- Set-up ----------------------------------------------------------------------------
    // Creates the folder of `path` (with any missing parents), then uses `path` and the formatter
    // (may be empty). A path without '/' throws std::out_of_range and changes nothing.
    static void Init(const std::string& path, Formatter onLogCallback = nullptr);
    static std::string path();                     // empty until Init or SetPath
    static void SetPath(std::string path);

    // --- Writing ---------------------------------------------------------------------------
    // One line: the formatter's text for the message, or else its text form (texts, numbers,
    // Values; an empty message gives an empty line). Without a path it reports LOG_NULL as an
    // engine error and writes nothing. I/O failures throw std::system_error.
    static void Log(const std::any& message);
    static void Clear();                           // empties the file; no path throws std::invalid_argument

    // --- The engine's log channel ----------------------------------------------------------
    // While on, every engine message becomes the line "[Warning] texture missing".
    static bool receivedLog() { return s_EnabledConsoleLog.load(); }
    static void SetReceivedLog(bool enabled);
    // Never throws into the engine's log call: a line that cannot be written is reported once,
    // as an engine error, until lines get through again. Messages that logging a copied line
    // itself produces on the same thread (the LOG_NULL report among them) are not copied back.
    static void OnReceivedLog(const std::string& condition, const std::string& stackTrace, Engine::LogType type);

private:
    static void WriteLine(std::string& line);   // one line to the file, or the missing path reported
    static inline std::atomic<bool> s_EnabledConsoleLog{false};
    static inline Engine::AtomicSharedPtr<const std::string> s_Path;   // null: no path
    Engine::AtomicSharedPtr<const Formatter> m_OnLogCallback;           // null: no formatter
};

}  // namespace Framework
