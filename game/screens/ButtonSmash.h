// A two-layer push button: the object's own image is the dark base, its first child the light face.
// A press sinks the face to minOffestY; a click springs it back with an elastic ease; a press
// dragged off the button snaps the face back 0.2 s after the release. Added at run time by the
// screens to their buttons; reads its parts when it wakes.
#pragma once

#include "platform/core/Behaviour.h"
#include "platform/math/Color.h"
#include "platform/tween/Tween.h"
#include "platform/ui/PointerHandlers.h"

namespace Engine {
class Button;
class Image;
class RectTransform;
}  // namespace Engine

namespace Game {

class ButtonSmash : public Engine::Behaviour,
                    public Engine::IPointerDownHandler,
                    public Engine::IPointerUpHandler,
                    public Engine::IPointerClickHandler {
public:
    // --- Parts, read when the component wakes ---------------------------------------------------
    Engine::Ref<Engine::Transform> myTransform;
    Engine::Ref<Engine::RectTransform> myButtonRectTransform;   // the face (first child)
    float offestY = 0.f;                                         // the face's anchored y at rest
    Engine::Tween pointDownTweener;                              // the sink
    Engine::Tween pointUpTweener;                                // the spring back
    bool isClick = false;                                        // set by a click, cleared by a press

    // --- Feel ------------------------------------------------------------------------------
    float buttonDownTime = 0.3f;                                 // seconds for the face to sink
    float buttonUpTime = 0.5f;                                   // seconds for the face to spring back
    float minOffestY = 5.f;                                      // the face's anchored y while pressed

    // --- Look ------------------------------------------------------------------------------
    Engine::Ref<Engine::Button> myButton;
    Engine::Ref<Engine::Image> lightImage;                       // the face's image
    Engine::Ref<Engine::Image> darkImage;                        // the base's image
    Engine::Color lightColor;                                    // their colours when the component woke
    Engine::Color darkColor;

    // --- Control ---------------------------------------------------------------------------
    void OnSetInteractable(bool value);                          // false: greyed and not clickable
    void OnKillTweener();                                        // stops both tweens where they stand

    // --- Pointer ---------------------------------------------------------------------------
    void OnPointerDown(Engine::PointerEventData& eventData) override;
    void OnPointerUp(Engine::PointerEventData& eventData) override;
    void OnPointerClick(Engine::PointerEventData& eventData) override;

protected:
    void Awake() override;

private:
    void SetFaceY(float y);
};

}  // namespace Game
