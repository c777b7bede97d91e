// A Transform with a rectangle: the placement of every UI element. The rectangle follows the
// parent's rectangle through anchors (fractions of the parent), a pivot (a fraction of its own
// size), an anchored position (the pivot's offset from the anchor point) and a size delta (the
// size beyond the anchors' span). Layout runs only when one of these, or the parent's rectangle,
// changes; moving the transform directly (SetLocalPosition, SetPosition) moves the anchored
// position with it.
//
//   auto* rt = GameObject::CreateWith<RectTransform>("panel")->GetComponent<RectTransform>();
//   rt->SetParent(canvasRect, false);
//   rt->SetAnchors({0, 1}, {1, 1});          // a bar along the parent's top edge
//   rt->SetSizeDelta({0, 120});
#pragma once

#include "platform/core/Transform.h"
#include "platform/ui/UIRect.h"

#include <array>

namespace Engine {

class RectTransform : public Transform {
public:
    enum class Axis { Horizontal, Vertical };

    RectTransform() { NoticeChanges(); }
    ~RectTransform() override;

    // --- Layout inputs ---------------------------------------------------------------------
    Vector2 anchorMin() const { return m_AnchorMin; }           // (0,0) lower-left of the parent .. (1,1) upper-right
    Vector2 anchorMax() const { return m_AnchorMax; }
    Vector2 pivot() const { return m_Pivot; }                   // (0,0) own lower-left .. (1,1) upper-right
    Vector2 anchoredPosition() const { return m_AnchoredPosition; }
    Vector2 sizeDelta() const { return m_SizeDelta; }
    void SetAnchorMin(Vector2 v);
    void SetAnchorMax(Vector2 v);
    void SetAnchors(Vector2 min, Vector2 max);
    void SetPivot(Vector2 v);
    void SetAnchoredPosition(Vector2 v);
    void SetAnchoredPositionX(float x) { SetAnchoredPosition({x, m_AnchoredPosition.y}); }
    void SetAnchoredPositionY(float y) { SetAnchoredPosition({m_AnchoredPosition.x, y}); }
    void SetSizeDelta(Vector2 v);

    // --- Edges (offsets of the corners from their anchors) ------------------------------------
    Vector2 offsetMin() const { return m_AnchoredPosition - m_SizeDelta * m_Pivot; }
    Vector2 offsetMax() const { return m_AnchoredPosition + m_SizeDelta * (Vector2(1.f) - m_Pivot); }
    void SetOffsetMin(Vector2 v);
    void SetOffsetMax(Vector2 v);
    void SetSizeWithCurrentAnchors(Axis axis, float size);    // keeps the pivot where it is
    void Stretch(float inset = 0.f);                            // fill the parent, inset on every side

    // --- Results ---------------------------------------------------------------------------
    const UIRect& rect() const { return m_Rect; }               // own space, relative to the pivot
    // Corners in order lower-left, upper-left, upper-right, lower-right.
    std::array<Vector3, 4> GetLocalCorners() const;
    std::array<Vector3, 4> GetWorldCorners() const;
    uint64_t rectVersion() const { return m_RectVersion; }      // bumps whenever rect() changes

    // --- For the canvas walk (its screen bounds, kept until the rect, a transform above or the
    // projection changes: raycasts test every graphic every frame) ---------------------------
    struct ScreenBoundsCache {
        uint64_t version = 0, rectVersion = 0, projection = 0;   // 0: nothing kept
        UIRect bounds;
    };
    mutable ScreenBoundsCache screenBounds;

protected:
    void OnTransformChanged() override;

private:
    UIRect ParentRect() const;                                  // empty at the origin without a RectTransform parent
    Vector2 AnchorReference(const UIRect& parentRect) const;    // where the pivot sits at anchored position 0
    void Relayout();                                            // rect and local position from the inputs
    void ApplyLocalPosition(Vector2 xy);

    Vector2 m_AnchorMin{0.5f}, m_AnchorMax{0.5f}, m_Pivot{0.5f};
    Vector2 m_AnchoredPosition{0.f}, m_SizeDelta{100.f};
    UIRect m_Rect{-50.f, -50.f, 100.f, 100.f};
    uint64_t m_RectVersion = 1;
    const Transform* m_LayoutParent = nullptr;   // the parent the layout was last computed under
    Vector2 m_AppliedPosition{0.f};              // local x, y as layout last left them
    bool m_Applying = false;                     // inside our own SetLocalPosition
};

}  // namespace Engine
