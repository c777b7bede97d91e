/*
 * Pointer events drive the scale of one transform through two tweens, and both are killed before a
 * new one starts so that they never pull on the same scale together. Start must have run first,
 * since it supplies the transform and the rest scale.
 */
#include "game/screens/ButtonEventTrigger.h"

#include "game/screens/CommonFunction.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/tween/Tweens.h"

namespace Game {

using namespace Engine;

BH_REGISTER_COMPONENT(ButtonEventTrigger, r.Field("sizeValue", &ButtonEventTrigger::sizeValue))

void ButtonEventTrigger::Start() {
    tweenTransform = transform();
    // Read once: a scale given to the object later is not picked up, and the button returns to
    // this one.
    preSize = transform()->localScale();
}

void ButtonEventTrigger::OnKillTweener() {
    pointDownTweener.Kill();
    pointUpTweener.Kill();
}

void ButtonEventTrigger::OnPointerDown(PointerEventData&) {
    if (PointerDownCallBack) {
        PointerDownCallBack();
        return;
    }
    OnKillTweener();
    // sizeValue is the scale itself, not a factor: with a rest scale of 2, a press goes to 0.9 and
    // not to 1.8.
    if (Transform* t = tweenTransform.Get()) pointDownTweener = Tweens::Scale(t, sizeValue, 0.05f)->SetEase(Ease::InSine);
    isClick = false;
}

void ButtonEventTrigger::OnPointerUp(PointerEventData&) {
    if (PointerDownCallBack || isClick) return;
    // The running tweens go on; the size comes back shortly after a press that did not click.
    CommonFunction::instance().DeleayToFunction([self = Ref<ButtonEventTrigger>(this)] {
        ButtonEventTrigger* button = self.Get();
        if (Transform* t = button ? button->tweenTransform.Get() : nullptr) t->SetLocalScale(button->preSize);
    }, 0.2f);
}

void ButtonEventTrigger::OnPointerClick(PointerEventData&) {
    if (PointerDownCallBack) return;
    OnKillTweener();
    if (Transform* t = tweenTransform.Get()) {
        // A quick click can cut the 0.05 s shrink short, so the spring is given its full travel by
        // starting at the pressed size.
        t->SetLocalScale(Vector3(sizeValue));
        pointUpTweener = Tweens::Scale(t, preSize, 0.5f)->SetEase(Ease::OutElastic);
    }
    isClick = true;
}

}  // namespace Game
