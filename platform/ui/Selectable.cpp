/*
 * Works out one state from the pointer flags and interactability, and fades the target graphic's
 * tint to match. Pointer handlers update a flag and start a fade through StartTransition, which
 * Update then advances. Update also compares the state each frame, which is how changes without a
 * pointer event, such as SetInteractable or a canvas group switching interaction off, come to
 * show.
 */
#include "platform/ui/Selectable.h"
#include "platform/core/Time.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/PointerEventData.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>

namespace Engine {

Selectable::~Selectable() = default;

void Selectable::OnAttached() {
    Behaviour::OnAttached();
    gameObject()->AddComponent<RectTransform>();
}

void Selectable::Awake() {
    // A graphic set before Awake is kept.
    if (!m_TargetGraphic) m_TargetGraphic = GetComponent<Graphic>();
}

void Selectable::SetTargetGraphic(Graphic* graphic) {
    // The old graphic would otherwise keep the last state's tint.
    if (Graphic* old = m_TargetGraphic.Get(); old && old != graphic) old->SetTint(Color::White());
    m_TargetGraphic = graphic;
    StartTransition(currentState(), true);
}

bool Selectable::IsInteractable() const { return m_Interactable && CanvasGroup::AllowsInteraction(transform()); }

Selectable::State Selectable::currentState() const {
    if (!IsInteractable()) return State::Disabled;
    // Both flags are needed: sliding off with the button held shows normal, and sliding back shows
    // pressed again.
    if (m_PointerDown && m_PointerInside) return State::Pressed;
    if (m_PointerInside) return State::Highlighted;
    return State::Normal;
}

Color Selectable::TintFor(State state) const {
    Color c = colors.normalColor;
    switch (state) {
        case State::Normal: c = colors.normalColor; break;
        case State::Highlighted: c = colors.highlightedColor; break;
        case State::Pressed: c = colors.pressedColor; break;
        case State::Disabled: c = colors.disabledColor; break;
    }
    return c * colors.colorMultiplier;
}

void Selectable::StartTransition(State state, bool instant) {
    // Set even when nothing is tinted, so that the handlers see the state as dealt with.
    m_Shown = state;
    Graphic* g = m_TargetGraphic.Get();
    if (!g || transition != Transition::ColorTint) return;
    // Starting from the current tint lets a fade interrupted halfway turn without a jump.
    m_FadeFrom = g->tint();
    m_FadeTo = TintFor(state);
    m_FadeTime = 0.f;
    m_FadeLength = instant ? 0.f : colors.fadeDuration;
    if (m_FadeLength <= 0.f) g->SetTint(m_FadeTo);
}

void Selectable::OnEnable() { StartTransition(currentState(), true); }

void Selectable::OnDisable() {
    // Clears flags whose up or exit event may not come while disabled, so enabling does not start
    // out highlighted.
    m_PointerDown = m_PointerInside = false;
    if (Graphic* g = m_TargetGraphic.Get(); g && transition == Transition::ColorTint) g->SetTint(TintFor(State::Normal));
}

void Selectable::Update() {
    const State state = currentState();
    // A new state, or new colours for this one (set after the widget was made), fade anew.
    if (state != m_Shown || TintFor(state) != m_FadeTo) StartTransition(state, false);
    Graphic* g = m_TargetGraphic.Get();
    if (!g || m_FadeLength <= 0.f || m_FadeTime >= m_FadeLength) return;
    m_FadeTime += Time::unscaledDeltaTime();
    // The cap stops overshoot: 0.12 s into a 0.1 s fade gives 1, not 1.2.
    g->SetTint(Color::Lerp(m_FadeFrom, m_FadeTo, std::min(1.f, m_FadeTime / m_FadeLength)));
}

void Selectable::OnPointerDown(PointerEventData& e) {
    if (e.button != PointerButton::Left) return;
    m_PointerDown = true;
    if (currentState() != m_Shown) StartTransition(currentState(), false);
}

void Selectable::OnPointerUp(PointerEventData& e) {
    if (e.button != PointerButton::Left) return;
    m_PointerDown = false;
    if (currentState() != m_Shown) StartTransition(currentState(), false);
}

void Selectable::OnPointerEnter(PointerEventData&) {
    m_PointerInside = true;
    if (currentState() != m_Shown) StartTransition(currentState(), false);
}

void Selectable::OnPointerExit(PointerEventData&) {
    m_PointerInside = false;
    if (currentState() != m_Shown) StartTransition(currentState(), false);
}

}  // namespace Engine
