/*
 * Draws the profiler button; a press asks ProfilerUtils for a recording, which it ignores while
 * one is running, and logs a line either way.
 */
#include "framework/debug/DebugTools.h"

#include "framework/debug/ProfilerUtils.h"
#include "platform/core/Log.h"
#include "platform/gui/GUILayout.h"

namespace Framework {

void DebugTools::OnGUI() {
    if (Engine::GUILayout::Button(GUI_PROFILER)) {
        ProfilerUtils::instance()->BeginRecord();
        Engine::Debug::Log("按钮");
    }
}

}  // namespace Framework
