/*
 * Turns the layout inputs into a rectangle and a local position, and works the other way when the
 * transform is moved directly. Setters store an input and call Relayout, which places the pivot
 * and passes a changed rectangle down to child RectTransforms. Outside moves reach
 * OnTransformChanged, which derives the anchored position from them; m_Applying and
 * m_AppliedPosition let it tell those moves from layout's own.
 */
#include "platform/ui/RectTransform.h"
#include "platform/core/GameObject.h"

namespace Engine {

RectTransform::~RectTransform() = default;

void RectTransform::SetAnchorMin(Vector2 v) { if (v != m_AnchorMin) { m_AnchorMin = v; Relayout(); } }
void RectTransform::SetAnchorMax(Vector2 v) { if (v != m_AnchorMax) { m_AnchorMax = v; Relayout(); } }
void RectTransform::SetPivot(Vector2 v) { if (v != m_Pivot) { m_Pivot = v; Relayout(); } }
void RectTransform::SetAnchoredPosition(Vector2 v) { if (v != m_AnchoredPosition) { m_AnchoredPosition = v; Relayout(); } }
void RectTransform::SetSizeDelta(Vector2 v) { if (v != m_SizeDelta) { m_SizeDelta = v; Relayout(); } }

void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
    if (min == m_AnchorMin && max == m_AnchorMax) return;
    m_AnchorMin = min;
    m_AnchorMax = max;
    Relayout();
}

// Moves the lower-left corner while the upper-right stays: what the size loses, the pivot shift
// makes up. With pivot 0.5, size delta 100 and position 0, setting -30 gives change 20, size delta
// 80 and position 10, so offsetMax is still 50.
void RectTransform::SetOffsetMin(Vector2 v) {
    const Vector2 change = v - offsetMin();
    m_SizeDelta -= change;
    m_AnchoredPosition += change * (Vector2(1.f) - m_Pivot);
    Relayout();
}

void RectTransform::SetOffsetMax(Vector2 v) {
    const Vector2 change = v - offsetMax();
    m_SizeDelta += change;
    m_AnchoredPosition += change * m_Pivot;
    Relayout();
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    const int i = axis == Axis::Horizontal ? 0 : 1;
    const UIRect parent = ParentRect();
    const float span = (m_AnchorMax[i] - m_AnchorMin[i]) * parent.size()[i];
    Vector2 delta = m_SizeDelta;
    // Anchors 0 to 1 in a 400 wide parent already span 400, so a size of 300 needs a delta of
    // -100.
    delta[i] = size - span;
    SetSizeDelta(delta);
}

void RectTransform::Stretch(float inset) {
    m_AnchorMin = {0.f, 0.f};
    m_AnchorMax = {1.f, 1.f};
    m_SizeDelta = Vector2(-2.f * inset);
    // Cancels the pivot's effect, so that offsetMin comes out as inset and offsetMax as -inset for
    // any pivot.
    m_AnchoredPosition = Vector2(inset) * (Vector2(1.f) - 2.f * m_Pivot);
    Relayout();
}

std::array<Vector3, 4> RectTransform::GetLocalCorners() const {
    const Vector2 lo = m_Rect.min(), hi = m_Rect.max();
    return {Vector3(lo.x, lo.y, 0.f), Vector3(lo.x, hi.y, 0.f), Vector3(hi.x, hi.y, 0.f), Vector3(hi.x, lo.y, 0.f)};
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
    std::array<Vector3, 4> corners = GetLocalCorners();
    const Matrix4x4& m = localToWorldMatrix();
    for (Vector3& c : corners) c = Vector3(m * Vector4(c, 1.f));
    return corners;
}

UIRect RectTransform::ParentRect() const {
    if (const auto* p = dynamic_cast<const RectTransform*>(parent())) return p->m_Rect;
    return {};
}

Vector2 RectTransform::AnchorReference(const UIRect& parentRect) const {
    // Both points are in the parent's own space, measured from its pivot.
    const Vector2 lo = parentRect.min() + m_AnchorMin * parentRect.size();
    const Vector2 hi = parentRect.min() + m_AnchorMax * parentRect.size();
    return lo + (hi - lo) * m_Pivot;
}

void RectTransform::Relayout() {
    m_LayoutParent = parent();
    const UIRect parentRect = ParentRect();
    const Vector2 span = (m_AnchorMax - m_AnchorMin) * parentRect.size();
    const Vector2 size = span + m_SizeDelta;
    const UIRect rect{-m_Pivot.x * size.x, -m_Pivot.y * size.y, size.x, size.y};
    // Placed before the early return, since a new anchored position can move the pivot without
    // changing the rectangle.
    ApplyLocalPosition(AnchorReference(parentRect) + m_AnchoredPosition);
    if (rect == m_Rect) return;
    // Stored before the recursion, because children read it through ParentRect.
    m_Rect = rect;
    ++m_RectVersion;
    // Children hang on this rectangle: their placement (and stretched sizes) follow it.
    for (Transform* child : children())
        if (auto* rt = dynamic_cast<RectTransform*>(child)) rt->Relayout();
}

void RectTransform::ApplyLocalPosition(Vector2 xy) {
    m_AppliedPosition = xy;
    const Vector3& lp = localPosition();
    if (lp.x == xy.x && lp.y == xy.y) return;
    m_Applying = true;
    SetLocalPosition({xy.x, xy.y, lp.z});
    m_Applying = false;
}

void RectTransform::OnTransformChanged() {
    // Layout's own move, already recorded in m_AppliedPosition.
    if (m_Applying) return;
    const Vector3& lp = localPosition();
    const Vector2 xy(lp.x, lp.y);
    if (xy != m_AppliedPosition) {
        // Moved from outside (local or world position, or re-parented keeping its world place):
        // the anchored position follows the transform.
        m_LayoutParent = parent();
        m_AnchoredPosition = xy - AnchorReference(ParentRect());
        m_AppliedPosition = xy;
        return;
    }
    // Re-parented in place: keep the anchored position and size, lay out under the new parent.
    if (parent() != m_LayoutParent) Relayout();
}

}  // namespace Engine
