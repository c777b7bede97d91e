/*
 * Awake finds the two layers and records the face's resting height and both colours, which the
 * other methods return to. The pointer handlers move only the face, between offestY and
 * minOffestY, and kill the running tweens before they act. OnSetInteractable changes the colours
 * and the Button but not the face's position.
 */
#include "game/screens/ButtonSmash.h"

#include "game/screens/CommonFunction.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UITweens.h"

namespace Game {

using namespace Engine;

BH_REGISTER_COMPONENT(ButtonSmash, r.Field("buttonDownTime", &ButtonSmash::buttonDownTime)
                                       .Field("buttonUpTime", &ButtonSmash::buttonUpTime)
                                       .Field("minOffestY", &ButtonSmash::minOffestY))

namespace {
// These replace the images' colours outright and are not multiplied with them, so a tinted button
// turns plain grey while disabled.
constexpr Color kGreyLight{0.6f, 0.6f, 0.6f, 1.f};
constexpr Color kGreyDark{0.4f, 0.4f, 0.4f, 1.f};
}  // namespace

void ButtonSmash::Awake() {
    myTransform = transform();
    if (transform()->childCount() > 0) {
        Transform* face = transform()->GetChild(0);
        // Gives null when the first child has a plain Transform; the face then does not move,
        // though its image can still be greyed.
        myButtonRectTransform = dynamic_cast<RectTransform*>(face);
        lightImage = face->GetComponent<Image>();
    }
    darkImage = GetComponent<Image>();
    myButton = GetComponent<Button>();
    // Only reported: the component stays active, and the later methods test each part and skip the
    // missing ones.
    if (!myButtonRectTransform || !lightImage || !darkImage)
        Debug::LogError("ButtonSmash on \"" + gameObject()->name() +
                        "\" needs an image of its own and a first child with an image (the face).");
    // Must be read before the first OnSetInteractable(false), or grey would be recorded as the
    // colour to restore.
    if (Image* light = lightImage.Get()) lightColor = light->color();
    if (Image* dark = darkImage.Get()) darkColor = dark->color();
    if (RectTransform* face = myButtonRectTransform.Get()) offestY = face->anchoredPosition().y;
}

void ButtonSmash::SetFaceY(float y) {
    if (RectTransform* face = myButtonRectTransform.Get()) face->SetAnchoredPositionY(y);
}

void ButtonSmash::OnKillTweener() {
    pointDownTweener.Kill();
    pointUpTweener.Kill();
}

void ButtonSmash::OnSetInteractable(bool value) {
    if (Button* button = myButton.Get()) button->SetInteractable(value);
    if (Image* light = lightImage.Get()) light->SetColor(value ? lightColor : kGreyLight);
    if (Image* dark = darkImage.Get()) dark->SetColor(value ? darkColor : kGreyDark);
}

void ButtonSmash::OnPointerDown(PointerEventData&) {
    OnKillTweener();
    isClick = false;
    RectTransform* face = myButtonRectTransform.Get();
    if (!face) return;
    // A press during the spring back finds the face part way, so it is put at rest first and each
    // sink covers the same distance. With a rest height of 20 and the defaults it goes from 20 to
    // 5 in 0.3 s.
    SetFaceY(offestY);
    pointDownTweener = UITweens::AnchorPosY(face, minOffestY, buttonDownTime, false)->SetEase(Ease::OutCirc);
}

void ButtonSmash::OnPointerUp(PointerEventData&) {
    // Stops a sink still under way, so after a short press the face waits where it is until the
    // click or the delayed call moves it.
    OnKillTweener();
    if (isClick) return;
    // A press that ends without a click (dragged off): the face comes back shortly after.
    CommonFunction::instance().DeleayToFunction([self = Ref<ButtonSmash>(this)] {
        // The button may be destroyed within the 0.2 s, so it is looked up again when the call
        // runs.
        if (ButtonSmash* button = self.Get()) button->SetFaceY(button->offestY);
    }, 0.2f);
}

void ButtonSmash::OnPointerClick(PointerEventData&) {
    OnKillTweener();
    RectTransform* face = myButtonRectTransform.Get();
    if (face) {
        // Puts the face fully down even if the release came early, so the spring always starts
        // from the same depth.
        SetFaceY(minOffestY);
        pointUpTweener = UITweens::AnchorPosY(face, offestY, buttonUpTime, false)->SetEase(Ease::OutElastic);
    }
    isClick = true;
}

}  // namespace Game
