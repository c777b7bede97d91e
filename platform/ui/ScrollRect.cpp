/*
 * Scrolls by changing the content's anchored position. Drag, wheel and per-frame steps refresh the
 * bounds in view space, form a wanted position, correct it where the movement type asks by what
 * CalculateOffset returns, and apply it through SetContentAnchoredPosition. While a drag lasts,
 * LateUpdate measures velocity from the movement since the last snapshot; afterwards that velocity
 * drives the glide. The same snapshot, taken by UpdatePrevData, decides when onValueChanged fires.
 */
#include "platform/ui/ScrollRect.h"
#include "platform/core/Time.h"
#include "platform/math/Mathf.h"
#include "platform/ui/PointerEventData.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RectTransformUtility.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Engine {

namespace {
// How far content pulled `overStretching` past an edge shows: less and less the further it goes.
float RubberDelta(float overStretching, float viewSize) {
    if (viewSize <= 0.f) return 0.f;
    // Approaches viewSize but never reaches it, and keeps the sign of the pull: 100 past the edge
    // of a 500 wide view gives (1 - 1/1.11) * 500, about 50.
    return (1.f - 1.f / (std::abs(overStretching) * 0.55f / viewSize + 1.f)) * viewSize * (overStretching < 0.f ? -1.f : 1.f);
}
}  // namespace

ScrollRect::~ScrollRect() = default;

void ScrollRect::OnAttached() {
    Behaviour::OnAttached();
    gameObject()->AddComponent<RectTransform>();
}

RectTransform* ScrollRect::viewRect() const {
    if (RectTransform* v = m_Viewport.Get()) return v;
    // The cast relies on the RectTransform added in OnAttached being the object's transform.
    return static_cast<RectTransform*>(transform());
}

void ScrollRect::OnEnable() { UpdatePrevData(); }

void ScrollRect::OnDisable() {
    // A drag cut short here must not resume when the component is enabled again.
    m_Dragging = false;
    m_Scrolling = false;
    m_Velocity = Vector2(0.f);
}

void ScrollRect::UpdateBounds() const {
    const RectTransform* view = viewRect();
    m_ViewBounds = view->rect();
    const RectTransform* content = m_Content.Get();
    if (!content) {
        m_ContentBounds = {};
        return;
    }
    // The content's corners in the view's space.
    Vector2 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
    const Matrix4x4 toView = view->worldToLocalMatrix() * content->localToWorldMatrix();
    for (const Vector3& c : content->GetLocalCorners()) {
        const Vector2 p(toView * Vector4(c, 1.f));
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    // Content smaller than the view counts as view-sized, grown about the content's pivot.
    Vector2 size = hi - lo, center = (lo + hi) * 0.5f;
    const Vector2 excess = m_ViewBounds.size() - size;
    const Vector2 pivot = content->pivot();
    for (int axis = 0; axis < 2; ++axis) {
        if (excess[axis] > 0.f) {
            // Keeps the edge the pivot sits on: content from -50 to 250 with pivot 1, in a view
            // from -250 to 250, has excess 200, so its centre moves from 100 to 0 and its top
            // stays at 250.
            center[axis] -= excess[axis] * (pivot[axis] - 0.5f);
            size[axis] = m_ViewBounds.size()[axis];
        }
    }
    m_ContentBounds = UIRect::MinMax(center - size * 0.5f, center + size * 0.5f);
}

// Returns the correction that closes a gap between content and view once the content has moved by
// delta. Expects fresh bounds; as UpdateBounds makes the content at least view-sized, an axis
// cannot have a gap at both ends. Content from 20 to 220 in a view from 0 to 100 gives -20.
Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
    Vector2 offset(0.f);
    if (movementType == MovementType::Unrestricted) return offset;
    Vector2 min = m_ContentBounds.min() + delta, max = m_ContentBounds.max() + delta;
    const bool axes[2] = {horizontal, vertical};
    for (int axis = 0; axis < 2; ++axis) {
        if (!axes[axis]) continue;
        const float maxOffset = m_ViewBounds.max()[axis] - max[axis];
        const float minOffset = m_ViewBounds.min()[axis] - min[axis];
        if (minOffset < -0.001f) offset[axis] = minOffset;
        else if (maxOffset > 0.001f) offset[axis] = maxOffset;
    }
    return offset;
}

void ScrollRect::SetContentAnchoredPosition(Vector2 position) {
    RectTransform* content = m_Content.Get();
    if (!content) return;
    const Vector2 current = content->anchoredPosition();
    if (!horizontal) position.x = current.x;
    if (!vertical) position.y = current.y;
    if (position != current) {
        content->SetAnchoredPosition(position);
        // LateUpdate compares the bounds afterwards, so they must match the new position.
        UpdateBounds();
    }
}

float ScrollRect::horizontalNormalizedPosition() const {
    UpdateBounds();
    const float hidden = m_ContentBounds.width - m_ViewBounds.width;
    // Nothing is hidden, so there is no range to divide by; the answer is one end or the other.
    if (hidden <= 0.001f) return m_ViewBounds.xMin() > m_ContentBounds.xMin() ? 1.f : 0.f;
    return (m_ViewBounds.xMin() - m_ContentBounds.xMin()) / hidden;
}

float ScrollRect::verticalNormalizedPosition() const {
    UpdateBounds();
    const float hidden = m_ContentBounds.height - m_ViewBounds.height;
    if (hidden <= 0.001f) return m_ViewBounds.yMin() > m_ContentBounds.yMin() ? 1.f : 0.f;
    return (m_ViewBounds.yMin() - m_ContentBounds.yMin()) / hidden;
}

void ScrollRect::SetNormalizedPosition(Vector2 p) {
    SetNormalizedPosition(p.x, 0);
    SetNormalizedPosition(p.y, 1);
}

void ScrollRect::SetNormalizedPosition(float value, int axis) {
    RectTransform* content = m_Content.Get();
    if (!content) return;
    UpdateBounds();
    const float hidden = m_ContentBounds.size()[axis] - m_ViewBounds.size()[axis];
    const float contentMin = m_ViewBounds.min()[axis] - value * hidden;
    Vector2 position = content->anchoredPosition();
    // With the view's minimum at -200, 600 hidden and value 0.25, the content's minimum belongs at
    // -350; if it is at -200 now, the position shifts by -150.
    const float target = position[axis] + contentMin - m_ContentBounds.min()[axis];
    if (std::abs(position[axis] - target) > 0.01f) {
        position[axis] = target;
        content->SetAnchoredPosition(position);
        // A glide left running would carry the content away from the requested place.
        m_Velocity[axis] = 0.f;
        UpdateBounds();
    }
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData& e) {
    if (e.button == PointerButton::Left) m_Velocity = Vector2(0.f);
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    if (e.button != PointerButton::Left || !isActiveAndEnabled() || !m_Content) return;
    UpdateBounds();
    m_PointerStartLocalCursor = Vector2(0.f);
    // Measured in the view's space, which stays put while the content moves; OnDrag works from
    // this fixed start, so errors do not add up over events.
    RectTransformUtility::ScreenPointToLocalPointInRectangle(*viewRect(), e.position, e.pressEventCamera(), m_PointerStartLocalCursor);
    m_ContentStartPosition = m_Content->anchoredPosition();
    m_Dragging = true;
}

void ScrollRect::OnEndDrag(PointerEventData& e) {
    if (e.button == PointerButton::Left) m_Dragging = false;
}

void ScrollRect::OnDrag(PointerEventData& e) {
    if (!m_Dragging || e.button != PointerButton::Left || !isActiveAndEnabled() || !m_Content) return;
    Vector2 cursor;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(*viewRect(), e.position, e.pressEventCamera(), cursor)) return;
    UpdateBounds();
    Vector2 position = m_ContentStartPosition + (cursor - m_PointerStartLocalCursor);
    // Kept inside (clamped) or pulled with growing resistance (elastic).
    const Vector2 offset = CalculateOffset(position - m_Content->anchoredPosition());
    position += offset;
    // The full offset has put the content at its edge; part of the pull is given back. A pull of
    // 100 past the left edge of a 500 wide view leaves about 50 showing.
    if (movementType == MovementType::Elastic) {
        if (offset.x != 0.f) position.x -= RubberDelta(offset.x, m_ViewBounds.width);
        if (offset.y != 0.f) position.y -= RubberDelta(offset.y, m_ViewBounds.height);
    }
    SetContentAnchoredPosition(position);
}

void ScrollRect::OnScroll(PointerEventData& e) {
    if (!isActiveAndEnabled() || !m_Content) return;
    UpdateBounds();
    Vector2 delta = e.scrollDelta;
    delta.y *= -1.f;   // the wheel turned up shows what is above: the content moves down
    if (vertical && !horizontal) {
        // A view that scrolls one way takes whichever wheel direction is stronger, so a sideways
        // wheel still works.
        if (std::abs(delta.x) > std::abs(delta.y)) delta.y = delta.x;
        delta.x = 0.f;
    }
    if (horizontal && !vertical) {
        if (std::abs(delta.y) > std::abs(delta.x)) delta.x = delta.y;
        delta.y = 0.f;
    }
    if (e.IsScrolling()) m_Scrolling = true;
    Vector2 position = m_Content->anchoredPosition() + delta * scrollSensitivity;
    // Elastic content may overshoot here; LateUpdate springs it back.
    if (movementType == MovementType::Clamped) position += CalculateOffset(position - m_Content->anchoredPosition());
    SetContentAnchoredPosition(position);
}

void ScrollRect::LateUpdate() {
    RectTransform* content = m_Content.Get();
    if (!content) return;
    UpdateBounds();
    const float dt = Time::unscaledDeltaTime();
    Vector2 offset = CalculateOffset(Vector2(0.f));
    if (dt > 0.f) {
        if (!m_Dragging && (offset != Vector2(0.f) || m_Velocity != Vector2(0.f))) {
            Vector2 position = content->anchoredPosition();
            for (int axis = 0; axis < 2; ++axis) {
                if (movementType == MovementType::Elastic && offset[axis] != 0.f) {
                    float speed = m_Velocity[axis];
                    const float smoothTime = m_Scrolling ? elasticity * 3.f : elasticity;
                    position[axis] = Mathf::SmoothDamp(position[axis], position[axis] + offset[axis], speed, smoothTime, dt);
                    if (std::abs(speed) < 1.f) speed = 0.f;
                    m_Velocity[axis] = speed;
                } else if (inertia) {
                    // Raising to dt makes the slowing independent of frame rate: at 0.135, a speed
                    // of 1000 is 135 after one second.
                    m_Velocity[axis] *= std::pow(decelerationRate, dt);
                    if (std::abs(m_Velocity[axis]) < 1.f) m_Velocity[axis] = 0.f;
                    position[axis] += m_Velocity[axis] * dt;
                } else {
                    m_Velocity[axis] = 0.f;
                }
            }
            if (movementType == MovementType::Clamped) position += CalculateOffset(position - content->anchoredPosition());
            SetContentAnchoredPosition(position);
        }
        if (m_Dragging && inertia) {
            const Vector2 newVelocity = (content->anchoredPosition() - m_PrevPosition) / dt;
            // Blends over several frames, 20% per frame at dt 0.02; holding the pointer still lets
            // the velocity fade before release.
            m_Velocity = glm::mix(m_Velocity, newVelocity, std::min(1.f, dt * 10.f));
        }
    }
    if (m_ViewBounds != m_PrevViewBounds || m_ContentBounds != m_PrevContentBounds || content->anchoredPosition() != m_PrevPosition) {
        // Invoked before the snapshot, so a listener that moves the content does not by that cause
        // another event next frame.
        onValueChanged.Invoke(normalizedPosition());
        UpdatePrevData();
    }
    m_Scrolling = false;
}

void ScrollRect::UpdatePrevData() {
    m_PrevPosition = m_Content ? m_Content->anchoredPosition() : Vector2(0.f);
    UpdateBounds();
    m_PrevViewBounds = m_ViewBounds;
    m_PrevContentBounds = m_ContentBounds;
}

}  // namespace Engine
