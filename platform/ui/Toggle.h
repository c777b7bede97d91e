// An on/off switch: a click flips it; its graphic (the check mark) shows while it is on. In a
// ToggleGroup, switching one on switches the others off, and the group may keep one always on.
#pragma once

#include "platform/core/Delegate.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/ToggleGroup.h"

namespace Engine {


class Toggle : public Selectable, public IPointerClickHandler {
public:
    Toggle() = default;
    ~Toggle() override;

    // --- State -----------------------------------------------------------------------------
    bool isOn() const { return m_IsOn; }
    void SetIsOn(bool on);                   // onValueChanged runs if the value changed
    void SetIsOnWithoutNotify(bool on);
    Event<bool> onValueChanged;

    // --- Parts -----------------------------------------------------------------------------
    Graphic* graphic() const { return m_Graphic.Get(); }
    void SetGraphic(Graphic* checkmark);
    ToggleGroup* group() const { return m_Group.Get(); }
    void SetGroup(ToggleGroup* group);

    void OnPointerClick(PointerEventData& e) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class ToggleGroup;
    void Set(bool on, bool notify);
    void ShowGraphic();

    Ref<Graphic> m_Graphic;
    Ref<ToggleGroup> m_Group;
    bool m_IsOn = true;
};

}  // namespace Engine
