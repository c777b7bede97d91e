// The root of a UI: everything below it is laid out in its rectangle and drawn by it, in hierarchy
// (sibling) order, batched into few draw commands. A screen-space overlay canvas covers the screen
// in pixels over the 3D scene; a screen-space camera canvas stands planeDistance in front of its
// camera and fills that camera's view; a world-space canvas is placed like any object. With a
// CanvasScaler on the same object, canvas units follow a reference resolution.
//
// Layout of a root canvas is applied when it is enabled, when its settings change and at the start
// of every frame (screen size, camera); drawing happens in the render stage at order 100.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/EnumNames.h"
#include "platform/render/UIDrawList.h"

#include <vector>

namespace Engine {

class Camera;
class RectTransform;

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };
BH_ENUM_NAMES(RenderMode, "ScreenSpaceOverlay", "ScreenSpaceCamera", "WorldSpace")

class Canvas : public Component {
public:
    Canvas() = default;
    ~Canvas() override;

    // --- Placement -------------------------------------------------------------------------
    RenderMode renderMode() const { return m_RenderMode; }
    void SetRenderMode(RenderMode mode);
    Camera* worldCamera() const;
    void SetWorldCamera(Camera* camera);
    float planeDistance() const { return m_PlaneDistance; }
    void SetPlaneDistance(float distance);     // kept inside the camera's clip range when applied
    int sortingOrder = 0;                      // higher draws later (on top); overlays draw over camera canvases

    // --- Scale -----------------------------------------------------------------------------
    float scaleFactor() const { return m_AppliedScale; }   // screen pixels per canvas unit
    void SetScaleFactor(float scale);          // used when there is no CanvasScaler

    // --- Hierarchy -------------------------------------------------------------------------
    RectTransform* rectTransform() const;
    bool isRootCanvas() const;
    Canvas* rootCanvas() const;
    // The camera for screen conversions of this canvas: nullptr for an overlay (or a camera
    // canvas without a camera); a world canvas without a camera uses the main camera.
    Camera* eventCamera() const;

    // --- Drawing ---------------------------------------------------------------------------
    const UIDrawList& drawList() const { return m_DrawList; }   // as built in the last render stage
    void ForceUpdateCanvas();                  // lay out and build the draw list now

    // All enabled canvases, in the order they were enabled.
    static const std::vector<Canvas*>& allCanvases();

    // --- For the UI module -----------------------------------------------------------------
    void ApplyRootLayout();                    // screen size, scaler and camera into the rectangle
    void BuildDrawList();

protected:
    void OnAttached() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    RenderMode m_RenderMode = RenderMode::ScreenSpaceOverlay;
    Ref<Camera> m_WorldCamera;
    float m_PlaneDistance = 100.f;
    float m_ScaleFactor = 1.f;        // as set, for canvases without a scaler
    float m_AppliedScale = 1.f;
    UIDrawList m_DrawList;
};

}  // namespace Engine
