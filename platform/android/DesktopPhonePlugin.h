// The app's Android plug-in class ("<application identifier>.PhoneCommonFunction") as the desktop
// plays it. Its static "getPhoneCommonFunction" hands out the one instance; each call of the class
// is appended as one JSON line to plugin-calls.jsonl in the persistent data folder (flushed at
// once, so a run that ends early leaves whole lines), and "OnVibrator" gives a short cue.
#pragma once

#include "platform/android/DesktopJavaRuntime.h"
#include "platform/core/Delegate.h"

#include <span>
#include <string>
#include <string_view>

namespace Engine {

class DesktopPhonePlugin {
public:
    static constexpr std::string_view fileName = "plugin-calls.jsonl";
    static constexpr std::string_view instanceGetter = "getPhoneCommonFunction";

    static std::string className();                 // Application::identifier() + ".PhoneCommonFunction"
    static void Define(DesktopJavaRuntime& runtime);

    // Every call that reached the plug-in, after it was recorded: method, static or not, arguments.
    static Event<std::string_view, bool, std::span<const JavaValue>>& onCall();

    // The length of one vibration cue: 10 ms per unit of the request's `time`, kept within 10..1000 ms.
    static int VibrationMilliseconds(int time);
};

}  // namespace Engine
