// Makes its toggles exclusive: at most one is on. Unless switching off is allowed, one always
// stays on: the last one on cannot be clicked off, and on the first frame the first toggle is
// switched on if none is (and only the first of several that are on stays on).
#pragma once

#include "platform/core/Behaviour.h"

#include <vector>

namespace Engine {

class Toggle;

class ToggleGroup : public Behaviour {
public:
    ToggleGroup() = default;
    ~ToggleGroup() override;

    bool allowSwitchOff = false;

    // --- Queries ---------------------------------------------------------------------------
    bool AnyTogglesOn() const;
    Toggle* GetFirstActiveToggle() const;               // the first toggle that is on, or nullptr
    std::vector<Toggle*> ActiveToggles() const;          // those that are on, in registration order
    const std::vector<Toggle*>& toggles() const { return m_Toggles; }

    // --- Changes ---------------------------------------------------------------------------
    void NotifyToggleOn(Toggle* toggle, bool notify = true);   // switches every other toggle off
    void SetAllTogglesOff(bool notify = true);                  // even when switching off is not allowed
    void EnsureValidState();

    // --- For Toggle ------------------------------------------------------------------------
    void RegisterToggle(Toggle* toggle);
    void UnregisterToggle(Toggle* toggle);

protected:
    void Start() override;
    void OnEnable() override;

private:
    std::vector<Toggle*> m_Toggles;   // registered (enabled) toggles, in the order they came
};

}  // namespace Engine
