/*
 * Drives FrameLoop with a constant time step and no window, so a run depends on the number of
 * frames and not on the wall clock. Construction resets input, the quit flag and, if asked, the
 * world, all state shared by the process. RunFor, RunUntil, Tap and Key go through Step, which
 * stops early once the application is quitting.
 */
#include "platform/host/HeadlessHost.h"
#include "platform/core/Application.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/MainThread.h"
#include "platform/input/Input.h"
#include "platform/render/Graphics.h"

#include <cmath>

namespace Engine {

HeadlessHost::HeadlessHost() : HeadlessHost(Options{}) {}

HeadlessHost::HeadlessHost(Options options) : m_Options(std::move(options)), m_Engine({m_Options.modules, m_Options.leaveOut}) {
    MainThread::Bind();
    if (m_Options.resetWorld) FrameLoop::Reset();
    Input::Reset();
    Screen::SetSize(m_Options.width, m_Options.height);
    Application::ResetQuit();
    if (m_Options.quitOnSignals) m_Signals.emplace();
}

HeadlessHost::~HeadlessHost() {
    if (m_Options.resetWorld) FrameLoop::Reset();
    Input::Reset();
}

void HeadlessHost::Step(int frames) {
    for (int i = 0; i < frames; ++i) {
        if (m_Signals && QuitSignals::received()) Application::Quit();
        if (Application::isQuitting()) break;
        FrameLoop::Step(m_Options.fixedDeltaTime);
        ++m_Frames;
    }
}

void HeadlessHost::RunFor(float seconds) {
    // Subtracting 1e-4 of a frame absorbs float error before rounding up: 3 s at 1/60 s may divide
    // to 180.00002, which would otherwise become 181 frames. Half a frame still rounds up to one.
    Step(static_cast<int>(std::ceil(seconds / m_Options.fixedDeltaTime - 1e-4f)));
}

bool HeadlessHost::RunUntil(const std::function<bool()>& done, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (done()) return true;
        Step();
    }
    return done();
}

void HeadlessHost::Press(Vector2 p) { Input::QueuePointer(p, true); }
void HeadlessHost::Release(Vector2 p) { Input::QueuePointer(p, false); }

void HeadlessHost::Tap(Vector2 p) {
    Press(p);
    Step();
    Release(p);
}

void HeadlessHost::Key(std::string_view name) {
    const KeyCode k = KeyCodeFromName(name);
    Input::QueueKey(k, true);
    Step();
    Input::QueueKey(k, false);
}

}  // namespace Engine
