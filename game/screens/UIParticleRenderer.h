// Draws the UI-space ParticleSystem on its object over the screen-space overlay canvas it belongs
// to (confetti), each frame after the canvases. The system's sizes, speeds and gravity are read as
// canvas units: its particles are scaled by the canvas's scale about the emitter, which stays
// where it is while its particles live.
#pragma once

#include "platform/core/Behaviour.h"
#include "platform/render/UIDrawList.h"

namespace Engine {
class ParticleSystem;
}

namespace Game {

class UIParticleRenderer : public Engine::Behaviour {
public:
    ~UIParticleRenderer() override;

    const Engine::UIDrawList& drawList() const { return m_List; }   // as handed to the renderer last

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    static void DrawAll();       // render stage, after the canvases
    void Draw();

    Engine::Ref<Engine::ParticleSystem> m_System;
    Engine::UIDrawList m_List;   // rebuilt each frame; keeps its capacity
};

}  // namespace Game
