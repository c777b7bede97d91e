// Finds the graphics of its canvas under a screen point: those that are drawn, catch hits
// (raycastTarget, and every canvas group above blocks raycasts), contain the point and are not
// clipped away by a 2D mask there. Sits on the canvas's object; the event system asks every
// enabled raycaster.
#pragma once

#include "platform/core/Component.h"
#include "platform/ui/PointerEventData.h"

#include <vector>

namespace Engine {

class Canvas;

class GraphicRaycaster : public Component {
public:
    GraphicRaycaster() = default;
    ~GraphicRaycaster() override;

    bool ignoreReversedGraphics = true;   // graphics seen from behind catch nothing

    // Appends the hits at the screen point, topmost first.
    void Raycast(Vector2 screenPoint, std::vector<RaycastResult>& results) const;
    Canvas* canvas() const;
    Camera* eventCamera() const;

    static const std::vector<GraphicRaycaster*>& all();   // enabled ones, in the order enabled

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace Engine
