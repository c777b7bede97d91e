// Looks along its object's +z and renders the scene into its viewport: perspective or
// orthographic, cleared to the sky, a solid colour or not at all. Cameras draw in depth order.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/EnumNames.h"
#include "platform/math/Color.h"
#include "platform/math/Ray.h"
#include "platform/math/Vector.h"

#include <vector>

namespace Engine {

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };
BH_ENUM_NAMES(CameraClearFlags, "Skybox", "SolidColor", "Depth", "Nothing")

// A normalized viewport: (0, 0) is the bottom-left of the screen, (1, 1) the top-right.
struct Rect {
    float x = 0.f, y = 0.f, width = 1.f, height = 1.f;
    friend bool operator==(const Rect&, const Rect&) = default;
};

class Camera : public Component {
public:
    Camera() = default;
    ~Camera() override;

    // --- Projection ------------------------------------------------------------------------
    bool orthographic = false;
    float fieldOfView = 60.f;            // vertical, degrees (perspective)
    float orthographicSize = 5.f;        // half the view height, world units (orthographic)
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.f;
    Rect rect;                           // viewport on the screen

    // --- Clearing and order ------------------------------------------------------------------
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1.f};
    float depth = 0.f;                   // lower renders first
    int cullingMask = -1;                // bit i set: draws objects on layer i

    // --- Screen figures ----------------------------------------------------------------------
    float aspect() const;                // viewport width / height
    int pixelWidth() const;
    int pixelHeight() const;
    Matrix4x4 projectionMatrix() const;  // to GL clip space (left-handed, depth -1..1)
    Matrix4x4 worldToCameraMatrix() const;

    // --- Conversions (screen: pixels, origin bottom-left; z: world units in front of the camera)
    Vector3 WorldToScreenPoint(const Vector3& world) const;
    Vector3 ScreenToWorldPoint(const Vector3& screen) const;
    Vector3 WorldToViewportPoint(const Vector3& world) const;    // x, y in [0, 1] on the viewport
    Vector3 ViewportToWorldPoint(const Vector3& viewport) const;
    Vector3 ScreenToViewportPoint(const Vector3& screen) const;
    Vector3 ViewportToScreenPoint(const Vector3& viewport) const;
    Ray ScreenPointToRay(const Vector3& screen) const;           // from the near plane, into the scene
    Ray ViewportPointToRay(const Vector3& viewport) const;

    // --- Finding ---------------------------------------------------------------------------
    static Camera* main();               // the first enabled camera tagged "MainCamera", or nullptr
    static const std::vector<Camera*>& allCameras();   // enabled ones, in the order enabled

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace Engine
