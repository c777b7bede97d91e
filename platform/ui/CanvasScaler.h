// How many screen pixels a canvas unit covers. With ScaleWithScreenSize the canvas keeps a
// reference resolution: a 1080×1920 screen with a 540×960 reference gives 2 pixels per unit and a
// 540×960 canvas. Matching blends, on a log scale, between keeping the width (0) and keeping the
// height (1) when the aspect ratios differ. Sits on the canvas's object; changes apply at once.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/EnumNames.h"
#include "platform/math/Vector.h"

namespace Engine {

class CanvasScaler : public Component {
public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize, ConstantPhysicalSize };
    enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };
    friend BH_ENUM_NAMES(ScaleMode, "ConstantPixelSize", "ScaleWithScreenSize", "ConstantPhysicalSize")
    friend BH_ENUM_NAMES(ScreenMatchMode, "MatchWidthOrHeight", "Expand", "Shrink")

    CanvasScaler() = default;
    ~CanvasScaler() override;

    // --- Settings --------------------------------------------------------------------------
    ScaleMode uiScaleMode() const { return m_ScaleMode; }
    void SetUiScaleMode(ScaleMode mode);
    float scaleFactor() const { return m_ScaleFactor; }                   // ConstantPixelSize
    void SetScaleFactor(float scale);
    Vector2 referenceResolution() const { return m_ReferenceResolution; }  // ScaleWithScreenSize
    void SetReferenceResolution(Vector2 resolution);
    ScreenMatchMode screenMatchMode() const { return m_MatchMode; }
    void SetScreenMatchMode(ScreenMatchMode mode);
    float matchWidthOrHeight() const { return m_Match; }                  // 0 width .. 1 height
    void SetMatchWidthOrHeight(float match);
    float referenceDpi() const { return m_ReferenceDpi; }                // ConstantPhysicalSize: a unit is 1/dpi inch
    void SetReferenceDpi(float dpi);

    // --- Result ----------------------------------------------------------------------------
    float ComputeScaleFactor(Vector2 screenPixels, float screenDpi) const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void Apply();   // lays out the canvas on the same object again

    ScaleMode m_ScaleMode = ScaleMode::ConstantPixelSize;
    float m_ScaleFactor = 1.f;
    Vector2 m_ReferenceResolution{800.f, 600.f};
    ScreenMatchMode m_MatchMode = ScreenMatchMode::MatchWidthOrHeight;
    float m_Match = 0.f;
    float m_ReferenceDpi = 96.f;
};

}  // namespace Engine
