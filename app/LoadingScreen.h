// The loading screen's bar. It fills while the game scene is read in the background and lets the
// held scene through once the scene is read and the bar is full, so the screen is seen for at
// least `fillSeconds` rather than flashed for a frame.
#pragma once

#include "platform/core/Behaviour.h"

namespace Engine {
class RectTransform;
struct Module;
}

namespace App {

class LoadingScreen : public Engine::Behaviour {
public:
    Engine::Ref<Engine::RectTransform> fill;   // stretched from the bar's left edge by the progress shown
    float fillSeconds = 0.6f;                  // the bar never fills faster than this

    float shown() const { return m_Shown; }    // 0..1 of the bar

protected:
    void Update() override;

private:
    float m_Shown = 0.f;
};

// The program's own components (the loading screen's bar) registered, for the loading scene.
const Engine::Module& ProgramModule();

}  // namespace App
