// A scroll view: its content rectangle moves under a viewport when dragged or scrolled. Elastic
// movement lets the content be pulled past its edges with resistance and springs it back
// (elasticity: the spring's smoothing time); inertia keeps it gliding after a drag, slowing by
// decelerationRate per second. Normalized positions run 0..1 over the hidden part (horizontal:
// 0 left edge shown, vertical: 0 bottom edge shown).
//
// The drag, disable and per-frame steps are virtual: a subclass (a paged view) overrides them and
// calls these to keep the scrolling.
#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Delegate.h"
#include "platform/core/EnumNames.h"
#include "platform/ui/PointerHandlers.h"
#include "platform/ui/RectTransform.h"

namespace Engine {


class ScrollRect : public Behaviour,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
public:
    enum class MovementType { Unrestricted, Elastic, Clamped };
    friend BH_ENUM_NAMES(MovementType, "Unrestricted", "Elastic", "Clamped")

    ScrollRect() = default;
    ~ScrollRect() override;

    // --- Parts -----------------------------------------------------------------------------
    RectTransform* content() const { return m_Content.Get(); }
    void SetContent(RectTransform* content) { m_Content = content; }
    RectTransform* viewport() const { return m_Viewport.Get(); }
    void SetViewport(RectTransform* viewport) { m_Viewport = viewport; }   // nullptr: its own rectangle
    RectTransform* viewRect() const;

    // --- Movement --------------------------------------------------------------------------
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;
    bool inertia = true;
    float decelerationRate = 0.135f;
    float scrollSensitivity = 1.f;
    Vector2 velocity() const { return m_Velocity; }
    void SetVelocity(Vector2 v) { m_Velocity = v; }
    void StopMovement() { m_Velocity = Vector2(0.f); }
    bool isDragging() const { return m_Dragging; }

    // --- Position --------------------------------------------------------------------------
    Vector2 normalizedPosition() const { return {horizontalNormalizedPosition(), verticalNormalizedPosition()}; }
    void SetNormalizedPosition(Vector2 p);
    float horizontalNormalizedPosition() const;
    void SetHorizontalNormalizedPosition(float value) { SetNormalizedPosition(value, 0); }
    float verticalNormalizedPosition() const;
    void SetVerticalNormalizedPosition(float value) { SetNormalizedPosition(value, 1); }
    Event<Vector2> onValueChanged;     // the normalized position, when content or view moved

    // --- Pointer handlers ------------------------------------------------------------------
    void OnInitializePotentialDrag(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
    void OnScroll(PointerEventData& e) override;

protected:
    void OnAttached() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

    void SetContentAnchoredPosition(Vector2 position);
    void UpdateBounds() const;
    const UIRect& viewBounds() const { return m_ViewBounds; }
    const UIRect& contentBounds() const { return m_ContentBounds; }

private:
    void SetNormalizedPosition(float value, int axis);
    Vector2 CalculateOffset(Vector2 delta) const;
    void UpdatePrevData();

    Ref<RectTransform> m_Content;
    Ref<RectTransform> m_Viewport;
    Vector2 m_Velocity{0.f};
    Vector2 m_PointerStartLocalCursor{0.f};
    Vector2 m_ContentStartPosition{0.f};
    Vector2 m_PrevPosition{0.f};
    mutable UIRect m_ViewBounds, m_ContentBounds;   // in the view's space
    UIRect m_PrevViewBounds, m_PrevContentBounds;
    bool m_Dragging = false;
    bool m_Scrolling = false;
};

}  // namespace Engine
