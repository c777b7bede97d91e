/*
 * Builds the method table of a Java class and hands it to the desktop runtime, which then runs
 * these C++ lambdas for the app's Java calls. Each lambda first goes through a shared recording
 * step that writes the call to a log and then tells the listeners; the vibration method also
 * triggers a rumble. The log, its line buffer and the event are function-local statics, created on
 * first use and shared by all methods.
 */
#include "platform/android/DesktopPhonePlugin.h"
#include "platform/core/Application.h"
#include "platform/core/CallLog.h"
#include "platform/core/JsonWriter.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/system/Handheld.h"

#include <fmt/format.h>

#include <algorithm>
#include <type_traits>

namespace Engine {

namespace {

CallLog& Log() {
    static CallLog log(std::string(DesktopPhonePlugin::fileName), "Plug-in calls");
    return log;
}

// A null object reference still writes an object, with an empty class name, while Java's null
// writes a JSON null. The bool branch must stay ahead of the integral one: bool is an integral
// type too, so true would otherwise go to Int.
void Write(JsonWriter& line, const JavaValue& v) {
    std::visit([&](const auto& x) {
        using T = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<T, std::monostate>) line.Null();
        else if constexpr (std::is_same_v<T, std::shared_ptr<JavaInstance>>) line.BeginObject().Key("class").String(x ? std::string_view(x->className()) : std::string_view()).EndObject();
        else if constexpr (std::is_same_v<T, bool>) line.Bool(x);
        else if constexpr (std::is_integral_v<T>) line.Int(x);
        else if constexpr (std::is_floating_point_v<T>) line.Number(x);
        else line.String(x);
    }, v);
}

// One line per call, members in the order the JSON library sorts them (as the file always had).
void Record(std::string_view method, bool isStatic, std::span<const JavaValue> args) {
    // Built at the first recorded call and kept, so a later change of the application identifier
    // does not reach the log lines.
    static const std::string className = DesktopPhonePlugin::className();
    static JsonWriter line;   // main thread only, as every plug-in call
    line.Begin().Key("args").BeginArray();
    for (const JavaValue& a : args) Write(line, a);
    line.EndArray().Key("class").String(className).Key("frame").Int(Time::frameCount()).Key("method").String(method);
    line.Key("static").Bool(isStatic).Key("time").Number(Time::time());
    Log().Append(line.End());
    // Listeners run after the line is appended, so one that makes another plug-in call can reuse
    // the static writer without spoiling this line. The arguments are a view of the caller's
    // values; a listener that keeps them must copy them.
    DesktopPhonePlugin::onCall().Invoke(method, isStatic, args);
}

// A controller rumble where one is connected, else the handset entry point's log line.
void Vibrate(int time) { Handheld::Vibrate(DesktopPhonePlugin::VibrationMilliseconds(time)); }

// Makes a method that records its call and returns Java null, with no other effect. The lambda
// owns the name because Record takes only a view of it.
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

// Clamping before multiplying keeps a huge request from overflowing. A time of 5 gives 50 ms, 0 or
// less gives 10 ms and 250 gives 1000 ms.
int DesktopPhonePlugin::VibrationMilliseconds(int time) { return std::clamp(time, 1, 100) * 10; }

void DesktopPhonePlugin::Define(DesktopJavaRuntime& runtime) {
    using K = JavaKind;
    const std::string name = className();
    JavaClassDefinition plugin;

    std::shared_ptr<JavaInstance> instance = DesktopJavaRuntime::NewObject(name);
    // The getter's closure shares ownership of the instance, so each call returns the same object
    // for as long as the definition lives.
    plugin.staticMethods[std::string(instanceGetter)] = {{}, [instance](JavaInstance*, std::span<const JavaValue> args) {
                                                             Record(instanceGetter, true, args);
                                                             return JavaValue(instance);
                                                         }};

    plugin.methods["OnInitCommonFunction"] = Recorded("OnInitCommonFunction", {K::String, K::String, K::Object});
    plugin.methods["OnVibrator"] = {{K::Int, K::Int, K::Object}, [](JavaInstance*, std::span<const JavaValue> args) {
                                        Record("OnVibrator", false, args);
                                        // Only the first argument shapes the cue. std::get throws
                                        // std::bad_variant_access unless it holds an int32_t, so
                                        // this line and the K::Int declared first must change
                                        // together.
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
