#include "platform/android/DesktopPhonePlugin.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/system/Handheld.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace Engine {

namespace {

// The JSON-lines file, opened once per data folder and kept open; each line is flushed at once.
class CallLog {
public:
    void Append(const std::string& line) {
        const std::string want = Application::persistentDataPath() + "/" + std::string(DesktopPhonePlugin::fileName);
        // A file removed under the open stream (its folder cleared and made again) would swallow
        // every later line: start a new one.
        std::error_code error;
        const bool vanished = m_Out.is_open() && !std::filesystem::exists(m_Path, error);
        if (want != m_Path || vanished) {
            m_Out.close();
            m_Out.clear();
            m_Path = want;
            m_Out.open(m_Path, std::ios::app);
            if (!m_Out) Debug::LogError(fmt::format("Plug-in calls are not recorded: cannot open {0} ({1})", m_Path, std::strerror(errno)));
        }
        if (!m_Out) return;
        m_Out << line << '\n';
        m_Out.flush();
    }

private:
    std::string m_Path;
    std::ofstream m_Out;
};

CallLog& Log() {
    static CallLog log;
    return log;
}

nlohmann::json ToJson(const JavaValue& v) {
    return std::visit([](const auto& x) -> nlohmann::json {
        using T = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<T, std::monostate>) return nullptr;
        else if constexpr (std::is_same_v<T, std::shared_ptr<JavaInstance>>) return {{"class", x ? x->className() : ""}};
        else return x;
    }, v);
}

void Record(std::string_view method, bool isStatic, std::span<const JavaValue> args) {
    nlohmann::json line = {{"frame", Time::frameCount()},
                           {"time", Time::time()},
                           {"class", DesktopPhonePlugin::className()},
                           {"method", method},
                           {"static", isStatic},
                           {"args", nlohmann::json::array()}};
    for (const JavaValue& a : args) line["args"].push_back(ToJson(a));
    Log().Append(line.dump());
    DesktopPhonePlugin::onCall().Invoke(method, isStatic, args);
}

// A controller rumble where one is connected, else the handset entry point's log line.
void Vibrate(int time) { Handheld::Vibrate(DesktopPhonePlugin::VibrationMilliseconds(time)); }

JavaMethod Recorded(std::string name, std::vector<JavaKind> parameters) {
    return {std::move(parameters), [name = std::move(name)](JavaInstance*, std::span<const JavaValue> args) {
                Record(name, false, args);
                return JavaValue{};
            }};
}

}  // namespace

std::string DesktopPhonePlugin::className() { return Application::identifier() + ".PhoneCommonFunction"; }

Event<std::string_view, bool, std::span<const JavaValue>>& DesktopPhonePlugin::onCall() {
    static Event<std::string_view, bool, std::span<const JavaValue>> event;
    return event;
}

int DesktopPhonePlugin::VibrationMilliseconds(int time) { return std::clamp(time, 1, 100) * 10; }

void DesktopPhonePlugin::Define(DesktopJavaRuntime& runtime) {
    using K = JavaKind;
    const std::string name = className();
    JavaClassDefinition plugin;

    std::shared_ptr<JavaInstance> instance = DesktopJavaRuntime::NewObject(name);
    plugin.staticMethods[std::string(instanceGetter)] = {{}, [instance](JavaInstance*, std::span<const JavaValue> args) {
                                                             Record(instanceGetter, true, args);
                                                             return JavaValue(instance);
                                                         }};

    plugin.methods["OnInitCommonFunction"] = Recorded("OnInitCommonFunction", {K::String, K::String, K::Object});
    plugin.methods["OnVibrator"] = {{K::Int, K::Int, K::Object}, [](JavaInstance*, std::span<const JavaValue> args) {
                                        Record("OnVibrator", false, args);
                                        Vibrate(std::get<int32_t>(args[0]));
                                        return JavaValue{};
                                    }};
    plugin.methods["OnPurchase"] = Recorded("OnPurchase", {K::String, K::Int, K::Double});
    plugin.methods["ToGooglePlay"] = Recorded("ToGooglePlay", {K::String, K::Object});
    plugin.methods["OnUse"] = Recorded("OnUse", {K::String, K::Int});
    plugin.methods["MissionBegin"] = Recorded("MissionBegin", {K::String});
    plugin.methods["MissionComplete"] = Recorded("MissionComplete", {K::String});
    plugin.methods["SetLevel"] = Recorded("SetLevel", {K::Int, K::Object});
    plugin.methods["OnLevelComplete"] = Recorded("OnLevelComplete", {K::Int});

    runtime.DefineClass(name, std::move(plugin));
}

}  // namespace Engine
