// The HUD and title screen: level number and progress bar, logo and start button, settings
// button, announcement text.
// interface only: body comes with the screens
#pragma once

#include "framework/core/Singleton.h"

#include <string>

namespace Engine {
class Transform;
}

namespace Game {

class interfacePanel : public Framework::Singleton<interfacePanel> {
public:
    interfacePanel() = default;

    void Init(Engine::Transform* myTransform);
    void OnShow(bool value);                   // true: title state, false: play state
    void OnShowText(const std::string& str);   // "GO!", "OH NO!"
    void OnSetFillLevel(float value);          // progress 0..1
};

}  // namespace Game
