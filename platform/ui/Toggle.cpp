/*
 * Runs on/off switches and the groups that make them exclusive. A change enters through
 * Toggle::Set, which stores the value, lets an active group switch the others off, updates the
 * check mark and then raises the event. The group writes the other toggles' state directly instead
 * of going back through Set. It holds raw pointers, so toggles leave its list when they are
 * disabled, moved to another group or destroyed.
 */
#include "platform/ui/Toggle.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/PointerEventData.h"
#include "platform/ui/ToggleGroup.h"

#include <algorithm>

namespace Engine {

Toggle::~Toggle() {
    if (ToggleGroup* g = m_Group.Get()) g->UnregisterToggle(this);
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    if (ToggleGroup* g = m_Group.Get()) g->RegisterToggle(this);
    ShowGraphic();
}

void Toggle::OnDisable() {
    if (ToggleGroup* g = m_Group.Get()) g->UnregisterToggle(this);
    Selectable::OnDisable();
}

void Toggle::SetGraphic(Graphic* checkmark) {
    m_Graphic = checkmark;
    ShowGraphic();
}

void Toggle::SetGroup(ToggleGroup* group) {
    if (ToggleGroup* old = m_Group.Get(); old && old != group) old->UnregisterToggle(this);
    m_Group = group;
    // An inactive toggle only remembers its group; OnEnable registers it later. One that joins
    // while on wins, and the others are switched off with their events.
    if (group && isActiveAndEnabled()) {
        group->RegisterToggle(this);
        if (m_IsOn) group->NotifyToggleOn(this);
    }
}

void Toggle::SetIsOn(bool on) { Set(on, true); }
void Toggle::SetIsOnWithoutNotify(bool on) { Set(on, false); }

void Toggle::Set(bool on, bool notify) {
    if (m_IsOn == on) return;
    // Stored before the group is asked, so that AnyTogglesOn below already sees the new value.
    m_IsOn = on;
    ToggleGroup* g = m_Group.Get();
    if (g && g->isActiveAndEnabled() && isActiveAndEnabled()) {
        // The last toggle on in a group that must keep one stays on.
        if (m_IsOn || (!g->AnyTogglesOn() && !g->allowSwitchOff)) {
            // Reached with on == false when this was the last one on and the group must keep one.
            // The value goes back to true, so the test at the end finds m_IsOn != on and no event
            // is raised.
            m_IsOn = true;
            g->NotifyToggleOn(this, notify);
        }
    }
    ShowGraphic();
    if (notify && m_IsOn == on) onValueChanged.Invoke(m_IsOn);   // only a change that held is reported
}

void Toggle::ShowGraphic() {
    if (Graphic* g = m_Graphic.Get()) {
        const Color t = g->tint();
        // Hides the graphic through its tint alpha alone, keeping the tint's other channels.
        g->SetTint(t.WithAlpha(m_IsOn ? 1.f : 0.f));
    }
}

void Toggle::OnPointerClick(PointerEventData& e) {
    if (e.button != PointerButton::Left || !isActiveAndEnabled() || !IsInteractable()) return;
    SetIsOn(!m_IsOn);
}

// ---------------------------------------------------------------------------------------------

ToggleGroup::~ToggleGroup() {
    for (Toggle* t : m_Toggles) t->m_Group = nullptr;
}

void ToggleGroup::RegisterToggle(Toggle* toggle) {
    // Both SetGroup and OnEnable can register the same toggle, so duplicates are ignored.
    if (std::find(m_Toggles.begin(), m_Toggles.end(), toggle) == m_Toggles.end()) m_Toggles.push_back(toggle);
}

void ToggleGroup::UnregisterToggle(Toggle* toggle) { std::erase(m_Toggles, toggle); }

bool ToggleGroup::AnyTogglesOn() const { return GetFirstActiveToggle() != nullptr; }

Toggle* ToggleGroup::GetFirstActiveToggle() const {
    for (Toggle* t : m_Toggles)
        if (t->isOn()) return t;
    return nullptr;
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> on;
    for (Toggle* t : m_Toggles)
        if (t->isOn()) on.push_back(t);
    return on;
}

void ToggleGroup::NotifyToggleOn(Toggle* toggle, bool notify) {
    const std::vector<Toggle*> others = m_Toggles;   // switching one off may unregister nothing, but callbacks may
    for (Toggle* t : others) {
        if (t == toggle || !t->isOn()) continue;
        t->m_IsOn = false;
        t->ShowGraphic();
        if (notify) t->onValueChanged.Invoke(false);
    }
}

void ToggleGroup::SetAllTogglesOff(bool notify) {
    const std::vector<Toggle*> all = m_Toggles;
    for (Toggle* t : all) {
        if (!t->isOn()) continue;
        // Written directly because Set would turn the last toggle back on in a group that does not
        // allow switching off.
        t->m_IsOn = false;
        t->ShowGraphic();
        if (notify) t->onValueChanged.Invoke(false);
    }
}

void ToggleGroup::EnsureValidState() {
    if (m_Toggles.empty()) return;
    if (!allowSwitchOff && !AnyTogglesOn()) m_Toggles.front()->SetIsOn(true);
    // The earliest registered toggle that is on wins. If B and C of A, B, C are on, B stays and C
    // is switched off with its event.
    if (Toggle* first = GetFirstActiveToggle()) NotifyToggleOn(first);
}

void ToggleGroup::Start() { EnsureValidState(); }
void ToggleGroup::OnEnable() {
    // Until the group has started, the check is left to Start.
    if (started()) EnsureValidState();
}

}  // namespace Engine
