// A button that shrinks while pressed and springs back to its size when clicked; a press that
// ends without a click restores the size 0.2 s after the release. With PointerDownCallBack set it
// only reports presses. Placed on objects in scenes and templates.
#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Delegate.h"
#include "platform/math/Vector.h"
#include "platform/tween/Tween.h"
#include "platform/ui/PointerHandlers.h"

namespace Game {

class ButtonEventTrigger : public Engine::Behaviour,
                           public Engine::IPointerDownHandler,
                           public Engine::IPointerUpHandler,
                           public Engine::IPointerClickHandler {
public:
    Engine::Ref<Engine::Transform> tweenTransform;    // what is scaled: the own transform, from the first frame
    Engine::Tween pointDownTweener;                   // the shrink
    Engine::Tween pointUpTweener;                     // the spring back
    bool isClick = false;                             // set by a click, cleared by a press
    Engine::Vector3 preSize{1.f};                     // the rest scale, read on the first frame
    float sizeValue = 0.9f;                           // the uniform scale while pressed
    Engine::Delegate<void()> PointerDownCallBack;     // set: presses are reported and nothing moves

    void OnKillTweener();                             // stops both tweens where they stand

    // --- Pointer ---------------------------------------------------------------------------
    void OnPointerDown(Engine::PointerEventData& eventData) override;
    void OnPointerUp(Engine::PointerEventData& eventData) override;
    void OnPointerClick(Engine::PointerEventData& eventData) override;

protected:
    void Start() override;
};

}  // namespace Game
