// Base of the widgets a pointer works (Button, Toggle, Dropdown): whether it can be used, and a
// colour transition of its target graphic between normal, highlighted (pointer over it), pressed
// and disabled. Canvas groups above it can switch interaction off. The transition tints the
// graphic (Graphic::tint), so the colour a screen gives the graphic stays its own.
#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/EnumNames.h"
#include "platform/math/Color.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/PointerHandlers.h"

namespace Engine {


struct ColorBlock {
    Color normalColor = Color::White();
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1.f};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1.f};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float colorMultiplier = 1.f;
    float fadeDuration = 0.1f;   // seconds of unscaled time
};

class Selectable : public Behaviour,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
public:
    enum class Transition { None, ColorTint };
    friend BH_ENUM_NAMES(Transition, "None", "ColorTint")
    enum class State { Normal, Highlighted, Pressed, Disabled };

    ~Selectable() override;

    // --- Use -------------------------------------------------------------------------------
    bool interactable() const { return m_Interactable; }
    void SetInteractable(bool value) { m_Interactable = value; }
    bool IsInteractable() const;             // its own flag and the canvas groups above it

    // --- Look ------------------------------------------------------------------------------
    Transition transition = Transition::ColorTint;
    ColorBlock colors;
    Graphic* targetGraphic() const { return m_TargetGraphic.Get(); }
    void SetTargetGraphic(Graphic* graphic);  // the graphic on its own object by default
    State currentState() const;

    // --- Pointer handlers (subclasses that override call these) -------------------------------
    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnPointerEnter(PointerEventData& e) override;
    void OnPointerExit(PointerEventData& e) override;

protected:
    Selectable() = default;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnAttached() override;
    bool isPointerInside() const { return m_PointerInside; }
    bool isPointerDown() const { return m_PointerDown; }

private:
    void StartTransition(State state, bool instant);
    Color TintFor(State state) const;

    Ref<Graphic> m_TargetGraphic;
    bool m_Interactable = true;
    bool m_PointerInside = false;
    bool m_PointerDown = false;
    State m_Shown = State::Normal;          // the state the tint is heading for
    Color m_FadeFrom = Color::White(), m_FadeTo = Color::White();
    float m_FadeTime = 0.f, m_FadeLength = 0.f;
};

}  // namespace Engine
