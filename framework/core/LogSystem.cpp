#include "framework/core/LogSystem.h"

#include "framework/core/Value.h"
#include "platform/core/File.h"
#include "platform/core/Format.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <system_error>

namespace Framework {

namespace {
// Set while this thread copies an engine message into the file: whatever the copy logs in turn
// (the LOG_NULL report, a failure report, a formatter's own log lines) is not copied again.
thread_local bool t_Copying = false;

// Set after a copied line failed to reach the file; cleared by the next line that does.
std::atomic<bool> s_CopyFailing{false};

const Engine::Debug::Handler& ReceivedLogHandler() {
    static const Engine::Debug::Handler handler(&LogSystem::OnReceivedLog);
    return handler;
}

template <class... T>
bool TryText(const std::any& message, std::string& out) {
    return ([&] {
        if (const T* v = std::any_cast<T>(&message)) {
            if constexpr (std::is_same_v<T, bool>) out = *v ? "true" : "false";
            else out = Engine::Format("{}", *v);
            return true;
        }
        return false;
    }() || ...);
}

std::string TextOf(const std::any& message) {
    if (!message.has_value()) return {};
    if (const auto* v = std::any_cast<Value>(&message)) return v->ToString();
    if (const auto* s = std::any_cast<std::string>(&message)) return *s;
    std::string text;
    if (TryText<const char*, char*, std::string_view, bool, char, signed char, unsigned char, short, unsigned short, int,
                unsigned, long, unsigned long, long long, unsigned long long, float, double>(message, text))
        return text;
    return message.type().name();   // a kind without a text form: say what it was
}
}  // namespace

void LogSystem::Init(const std::string& path, Formatter onLogCallback) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) throw std::out_of_range("LogSystem::Init: no folder in \"" + path + "\"");
    const std::string folder = path.substr(0, slash);
    if (!folder.empty()) std::filesystem::create_directories(folder);   // throws filesystem_error
    SetPath(path);
    instance().m_OnLogCallback.store(onLogCallback ? std::make_shared<const Formatter>(std::move(onLogCallback)) : nullptr);
}

std::string LogSystem::path() {
    const auto p = s_Path.load();
    return p ? *p : std::string();
}

void LogSystem::SetPath(std::string path) {
    s_Path.store(path.empty() ? nullptr : std::make_shared<const std::string>(std::move(path)));
}

void LogSystem::Log(const std::any& message) {
    if (!s_Path.load()) {
        Engine::Debug::LogError(LOG_NULL);
        return;
    }
    const auto formatter = instance().m_OnLogCallback.load();
    std::string line = formatter ? (*formatter)(message) : TextOf(message);
    WriteLine(line);
}

void LogSystem::WriteLine(std::string& line) {
    const auto path = s_Path.load();
    if (!path) {
        Engine::Debug::LogError(LOG_NULL);
        return;
    }
    line += '\n';
    Engine::File::Append(*path, line);
}

void LogSystem::Clear() {
    const std::string file = path();
    if (file.empty()) throw std::invalid_argument("LogSystem::Clear: no log path");
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) throw std::system_error(errno, std::generic_category(), "can't empty " + file);
}

void LogSystem::SetReceivedLog(bool enabled) {
    if (s_EnabledConsoleLog.exchange(enabled) == enabled) return;
    auto& channel = Engine::Debug::logMessageReceivedThreaded();
    if (enabled) channel.Subscribe(ReceivedLogHandler());
    else channel.Unsubscribe(ReceivedLogHandler());
}

void LogSystem::OnReceivedLog(const std::string& condition, const std::string&, Engine::LogType type) {
    if (t_Copying) return;
    t_Copying = true;
    struct Reset { ~Reset() { t_Copying = false; } } reset;
    try {
        // Formatted into a kept line: copying a message allocates nothing once the line has grown
        // to its length. A formatter of the owner's is handed the text as any message.
        thread_local std::string line;
        line.clear();
        Engine::AppendFormat(line, FORMAT_CONSOLE, Engine::LogTypeName(type), condition);
        if (instance().m_OnLogCallback.load()) Log(std::any(line));
        else WriteLine(line);
        s_CopyFailing.store(false, std::memory_order_relaxed);
    } catch (const std::exception& e) {
        if (!s_CopyFailing.exchange(true, std::memory_order_relaxed))
            Engine::Debug::LogError(Engine::Format("LogSystem: can't copy the engine log into {}: {}", path(), e.what()));
    }
}

}  // namespace Framework
