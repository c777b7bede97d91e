/*
 * Turns screen size or dpi into a scale that Canvas::ApplyRootLayout asks for. Each setter limits
 * its value where needed, then has the canvas lay out again.
 */
#include "platform/ui/CanvasScaler.h"
#include "platform/core/GameObject.h"
#include "platform/math/Mathf.h"
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

namespace Engine {

CanvasScaler::~CanvasScaler() = default;

void CanvasScaler::Apply() {
    if (!gameObject()) return;
    if (Canvas* c = GetComponent<Canvas>(); c && c->isActiveAndEnabled()) c->ApplyRootLayout();
}

// Both switches need a new layout, since the canvas uses its own factor while the scaler is
// disabled.
void CanvasScaler::OnEnable() { Apply(); }
void CanvasScaler::OnDisable() { Apply(); }

void CanvasScaler::SetUiScaleMode(ScaleMode mode) { m_ScaleMode = mode; Apply(); }
void CanvasScaler::SetScaleFactor(float scale) { m_ScaleFactor = std::max(scale, 0.01f); Apply(); }
void CanvasScaler::SetReferenceResolution(Vector2 r) { m_ReferenceResolution = glm::max(r, Vector2(1.f)); Apply(); }
void CanvasScaler::SetScreenMatchMode(ScreenMatchMode mode) { m_MatchMode = mode; Apply(); }
void CanvasScaler::SetMatchWidthOrHeight(float match) { m_Match = Mathf::Clamp01(match); Apply(); }
void CanvasScaler::SetReferenceDpi(float dpi) { m_ReferenceDpi = std::max(dpi, 1.f); Apply(); }

float CanvasScaler::ComputeScaleFactor(Vector2 screen, float dpi) const {
    switch (m_ScaleMode) {
        case ScaleMode::ConstantPixelSize: return m_ScaleFactor;
        // 192 dpi against a reference of 96 gives 2; an unknown dpi (0 or less) gives 1.
        case ScaleMode::ConstantPhysicalSize: return (dpi > 0.f ? dpi : m_ReferenceDpi) / m_ReferenceDpi;
        case ScaleMode::ScaleWithScreenSize: break;
    }
    const Vector2 ratio = glm::max(screen, Vector2(1.f)) / m_ReferenceResolution;
    switch (m_MatchMode) {
        // With ratios 2 and 1, Expand picks 1, so the canvas never gets smaller than the
        // reference; Shrink picks 2, so it never gets larger.
        case ScreenMatchMode::Expand: return std::min(ratio.x, ratio.y);
        case ScreenMatchMode::Shrink: return std::max(ratio.x, ratio.y);
        case ScreenMatchMode::MatchWidthOrHeight: break;
    }
    // Ratios 2 and 1 have logs 1 and 0; a match of 0.5 gives 2^0.5, about 1.41.
    const float logWeighted = Mathf::LerpUnclamped(std::log2(ratio.x), std::log2(ratio.y), m_Match);
    return std::exp2(logWeighted);
}

}  // namespace Engine
