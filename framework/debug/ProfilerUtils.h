// Records the engine profiler to a file in the persistent data folder: a five-second countdown,
// five seconds of binary logging, then the file's path, all shown in large text on the screen.
#pragma once

#include "framework/core/MonoSingleton.h"
#include "platform/core/Coroutine.h"

#include <ctime>
#include <string>
#include <string_view>

namespace Framework {

class ProfilerUtils : public MonoSingleton<ProfilerUtils> {
public:
    static constexpr std::string_view FORMAT_LABEL = "<size=50>{0}</size>";
    static constexpr std::string_view FORMAT_START = "<color=blue>{0}s后开始保存Profiler日志</color>";
    static constexpr std::string_view FORMAT_END = "<color=red>{0}s后结束保存Profiler日志</color>";
    static constexpr std::string_view FORMAT_SAVED = "保存完毕:{0}";

    // The recorder: one while a recording is under way, shown as its progress text.
    class InternalBehaviour : public Engine::Behaviour {
    public:
        std::string m_DebugInfo;
        const std::string& path() const { return m_Path; }

    protected:
        void Start() override;
        void OnGUI() override;

    private:
        Engine::Coroutine Record();
        std::string m_Path;
        std::string m_Label;
    };

    void BeginRecord();                                     // does nothing while one is under way
    bool recording() const;

    // "<persistent>/profiler_yyyyMMddHHmmss.log" for that local time (hours 00 to 23).
    static std::string RecordingPath(const std::string& folder, const std::tm& local);
};

}  // namespace Framework
