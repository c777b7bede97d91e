/*
 * Runs one profiler recording at a time as a component on this object's game object. BeginRecord
 * adds the component, its Start launches the Record coroutine, and OnGUI shows whatever text
 * Record last set. The component's presence is the only sign that a recording is running, so its
 * removal at the end is what allows the next one.
 */
#include "framework/debug/ProfilerUtils.h"

#include "platform/core/Application.h"
#include "platform/core/Format.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/gui/GUILayout.h"
#include "platform/profiler/Profiler.h"

#include <chrono>

namespace Framework {

using namespace Engine;

// tm counts years from 1900 and months from 0: tm_year 100 and tm_mon 0 give "200001". Zero
// padding keeps the names the same length, so they sort by time.
std::string ProfilerUtils::RecordingPath(const std::string& folder, const std::tm& local) {
    // The hour is 00 to 23: on a 12-hour clock without a marker, a morning and an evening recording
    // of the same second would share one name and the later would overwrite the earlier.
    return Engine::Format("{0}/profiler_{1:04}{2:02}{3:02}{4:02}{5:02}{6:02}.log", folder, local.tm_year + 1900,
                          local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
}

void ProfilerUtils::BeginRecord() {
    if (recording()) return;
    gameObject()->AddComponent<InternalBehaviour>();
}

bool ProfilerUtils::recording() const { return gameObject()->GetComponent<InternalBehaviour>() != nullptr; }

void ProfilerUtils::InternalBehaviour::Start() { StartCoroutine(Record()); }

void ProfilerUtils::InternalBehaviour::OnGUI() {
    m_Label.clear();
    Engine::AppendFormat(m_Label, FORMAT_LABEL, m_DebugInfo);
    GUILayout::Label(m_Label);
}

Coroutine ProfilerUtils::InternalBehaviour::Record() {
    for (int n = 5; n >= 1; --n) {
        m_DebugInfo = Engine::Format(FORMAT_START, n);
        co_await WaitForSeconds(1.f);
    }
    // Taken after the countdown, so the name carries the moment recording starts.
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    m_Path = RecordingPath(Application::persistentDataPath(), local);
    Debug::Log(m_Path);
    // The file is named before logging is switched on, so the data has somewhere to go.
    Profiler::SetLogFile(m_Path);
    Profiler::SetEnabled(true);
    Profiler::SetEnableBinaryLog(true);
    for (int n = 5; n >= 1; --n) {
        m_DebugInfo = Engine::Format(FORMAT_END, n);
        co_await WaitForSeconds(1.f);
    }
    Profiler::SetEnableBinaryLog(false);
    m_DebugInfo = Engine::Format(FORMAT_SAVED, m_Path);
    // The path stays on screen for these ten seconds, and recording() stays true with it: a new
    // recording can start about 20 seconds after the press.
    co_await WaitForSeconds(10.f);
    Destroy(this);
}

}  // namespace Framework
