// Tweens of UI properties, on the tweening library's bound-property tweens: colour and alpha of
// images and texts, a canvas group's alpha, a rectangle's anchored position (or one axis of it)
// and size. Each returns the tween, so settings chain:
//
//   UITweens::AnchorPosY(levelPanel, -120.f, 0.5f);                    // out-quad by default
//   UITweens::Fade(black, 0.f, 0.5f)->SetEase(Ease::Linear)->OnComplete([] { ... });
#pragma once

#include "platform/tween/Tweens.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace Engine {

// Each function pairs a target with one of the bindings at the end of the class and passes both to
// Tweens::To, which works through the binding's getter and setter. The class has no state of its
// own. Inside it the type must be written Engine::Color, because the function Color hides the
// plain name.
class UITweens {
public:
    // --- Graphics (Image, Text) --------------------------------------------------------------
    static Tween Color(Graphic* g, const Engine::Color& end, float duration) { return Tweens::To(g, kGraphicColor, end, duration); }
    // Binds the alpha alone, so the caller need not know the graphic's current colour to fade it.
    static Tween Fade(Graphic* g, float alpha, float duration) { return Tweens::To(g, kGraphicAlpha, alpha, duration); }

    // --- Canvas groups -------------------------------------------------------------------------
    static Tween Fade(CanvasGroup* g, float alpha, float duration) { return Tweens::To(g, kGroupAlpha, alpha, duration); }

    // --- Rectangles --------------------------------------------------------------------------
    static Tween AnchorPos(RectTransform* rt, Vector2 end, float duration, bool snapping = false) {
        // Snapping is set on every call, also when it is false, and the chained result is what the
        // caller receives.
        return Tweens::To(rt, kAnchoredPosition, end, duration)->SetSnapping(snapping);
    }
    // Moves one axis through its own setter, so it can run beside an AnchorPosY with another
    // duration or ease. AnchorPos writes both axes and would compete with either.
    static Tween AnchorPosX(RectTransform* rt, float end, float duration, bool snapping = false) {
        return Tweens::To(rt, kAnchoredX, end, duration)->SetSnapping(snapping);
    }
    static Tween AnchorPosY(RectTransform* rt, float end, float duration, bool snapping = false) {
        return Tweens::To(rt, kAnchoredY, end, duration)->SetSnapping(snapping);
    }
    static Tween SizeDelta(RectTransform* rt, Vector2 end, float duration, bool snapping = false) {
        return Tweens::To(rt, kSizeDelta, end, duration)->SetSnapping(snapping);
    }

    // --- Bindings, for Tweens::To --------------------------------------------------------------
    static constexpr TweenProperty<Engine::Color> kGraphicColor{
        [](const Object& o) { return static_cast<const Graphic&>(o).color(); },
        [](Object& o, const Engine::Color& c) { static_cast<Graphic&>(o).SetColor(c); }};
    // The bindings receive a plain Object and cast it without a check. When one is passed to
    // Tweens::To directly, the target must really be of the class it casts to; otherwise the
    // behaviour is undefined.
    static constexpr TweenProperty<float> kGraphicAlpha{
        [](const Object& o) { return static_cast<const Graphic&>(o).alpha(); },
        [](Object& o, const float& a) { static_cast<Graphic&>(o).SetAlpha(a); }};
    // Writes the member directly, as there is no setter; the next canvas walk picks it up.
    // blocksRaycasts is a separate flag that a fade to 0 leaves as it is.
    static constexpr TweenProperty<float> kGroupAlpha{
        [](const Object& o) { return static_cast<const CanvasGroup&>(o).alpha; },
        [](Object& o, const float& a) { static_cast<CanvasGroup&>(o).alpha = a; }};
    static constexpr TweenProperty<Vector2> kAnchoredPosition{
        [](const Object& o) { return static_cast<const RectTransform&>(o).anchoredPosition(); },
        [](Object& o, const Vector2& p) { static_cast<RectTransform&>(o).SetAnchoredPosition(p); }};
    // Reads x out of the whole position but writes through the one-axis setter, so a y changed
    // meanwhile by other code is not overwritten with an old value.
    static constexpr TweenProperty<float> kAnchoredX{
        [](const Object& o) { return static_cast<const RectTransform&>(o).anchoredPosition().x; },
        [](Object& o, const float& x) { static_cast<RectTransform&>(o).SetAnchoredPositionX(x); }};
    static constexpr TweenProperty<float> kAnchoredY{
        [](const Object& o) { return static_cast<const RectTransform&>(o).anchoredPosition().y; },
        [](Object& o, const float& y) { static_cast<RectTransform&>(o).SetAnchoredPositionY(y); }};
    static constexpr TweenProperty<Vector2> kSizeDelta{
        [](const Object& o) { return static_cast<const RectTransform&>(o).sizeDelta(); },
        [](Object& o, const Vector2& s) { static_cast<RectTransform&>(o).SetSizeDelta(s); }};
};

}  // namespace Engine
