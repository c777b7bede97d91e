/*
 * Plays the parsed actions back as pointer and key input. A Tick either releases what an earlier
 * one pressed or starts the next action that is due, never both; m_Held and m_HeldKey carry the
 * press from one Tick to the next. It looks no further than the action at m_Next, so the list must
 * be sorted by time.
 */
#include "app/InputScript.h"

#include "app/ScreenPointer.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/gui/GUISystem.h"
#include "platform/input/Input.h"
#include "platform/ui/RectTransform.h"

namespace App {

using namespace Engine;

void InputScript::Tick() {
    if (m_Held || m_HeldKey != KeyCode::None) {   // a press lasts one frame
        if (m_Held) ScreenPointer::Release(*m_Held);
        if (m_HeldKey != KeyCode::None) Input::QueueKey(m_HeldKey, false);
        m_Held.reset();
        m_HeldKey = KeyCode::None;
        // Nothing new starts in a releasing frame: of two actions due together, the second is
        // pressed two frames after the first.
        return;
    }
    if (m_Next >= m_Actions.size() || m_Actions[m_Next].at > Time::unscaledTime()) return;
    // Moves on before the target is looked up, so a click that finds nothing is not tried again.
    const Action& a = m_Actions[m_Next++];
    switch (a.kind) {
    case Action::Kind::Tap:
        m_Held = ScreenPointer::PlayAreaPoint();
        ScreenPointer::Press(*m_Held);
        break;
    case Action::Kind::Click:
        if (RectTransform* target = ScreenPointer::Find(a.path)) {
            // The point is kept, not the object, so the release lands where the press did even if
            // the target has moved or gone.
            m_Held = ScreenPointer::CentreOf(*target);
            ScreenPointer::Press(*m_Held);
        } else {
            Debug::LogWarning(m_File + ":" + std::to_string(a.line) + ": no active UI object at \"" + a.path +
                              "\" under the UI root; the click is skipped.");
        }
        break;
    case Action::Kind::Gui:
        if (const GUIControl* control = GUISystem::FindControl(a.path)) {
            m_Held = control->center();
            ScreenPointer::Press(*m_Held);
        } else {
            Debug::LogWarning(m_File + ":" + std::to_string(a.line) + ": no GUI control shows \"" + a.path +
                              "\"; the click is skipped.");
        }
        break;
    case Action::Kind::Key:
        m_HeldKey = a.key;
        Input::QueueKey(a.key, true);
        break;
    }
}

}  // namespace App
