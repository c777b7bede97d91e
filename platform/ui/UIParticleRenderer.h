// Draws the UI-space ParticleSystem on its object as part of the screen-space overlay
// canvas it belongs to, in its place in the canvas's drawing order: what comes later in the
// hierarchy (a dialog card) is drawn over it. The system's sizes, speeds and gravity are read as
// canvas units: its particles are scaled by the canvas's scale about the emitter, which stays
// where it is while its particles live. It never catches presses.
#pragma once

#include "platform/render/UIDrawList.h"
#include "platform/ui/Graphic.h"

namespace Engine {

class ParticleSystem;

class UIParticleRenderer : public Graphic {
public:
    UIParticleRenderer() { raycastTarget = false; }

    const UIDrawList& drawList() const { return m_List; }   // as handed to the canvas last

    bool WriteDrawList(UIDrawList& list, float alpha) override;

protected:
    void Awake() override;
    void OnPopulateMesh(UIMesh&, float) override {}   // drawn from WriteDrawList only

private:
    Ref<ParticleSystem> m_System;
    UIDrawList m_List;   // this frame's particles in canvas space; keeps its capacity
};

}  // namespace Engine
