// A horizontal scroll view that shows one page at a time (every child of the content is a page):
// a drag ends by gliding to the nearest page, dragging past either end wraps around (an endless
// carousel), and a row of toggles made from a template toggle shows the current page. The
// toggles follow the number of pages by themselves.
#pragma once

#include "framework/core/ObjectPool.h"
#include "platform/ui/ScrollRect.h"

#include <memory>
#include <vector>

namespace Engine {
class Toggle;
class ToggleGroup;
}  // namespace Engine

namespace Framework {

class UIScrollPage : public Engine::ScrollRect {
public:
    bool isDraging() const { return m_IsDraging; }
    int page() const { return m_Page; }

    // Selects a page (clamped to the pages there are), lights its toggle and glides there, or
    // jumps at the next frame with `immediate`.
    void Page(int index, bool immediate = false);

    void OnBeginDrag(Engine::PointerEventData& e) override;
    void OnDrag(Engine::PointerEventData& e) override;
    void OnEndDrag(Engine::PointerEventData& e) override;

    // --- Reading -----------------------------------------------------------------------------------
    const std::vector<Engine::Toggle*>& toggles() const { return m_ToggleList; }
    float targetPosition() const { return m_TargetPosition; }
    // The target a drag ending at normalized position p snaps to with n pages: (page, position).
    // p is read modulo 1 (past the start -0.1 is 0.9), except that the far end, 1, stays the last page.
    static std::pair<int, float> SnapTarget(float p, int pages);

protected:
    void Awake() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void UpdateToggle();
    void UpdatePosition();
    int pageCount() const;
    Engine::Toggle* MakeToggle();

    bool m_IsDraging = false;
    int m_Page = 0;
    Engine::Ref<Engine::ToggleGroup> m_ToggleGroup;
    Engine::Ref<Engine::Toggle> m_ToggleAsset;
    std::unique_ptr<ObjectPool<Engine::Toggle>> m_TogglePool;
    std::vector<Engine::Toggle*> m_ToggleList;            // the shown toggles, in page order
    float m_TargetPosition = 0.f;
    bool m_Immediate = false;
    std::vector<Engine::Ref<Engine::Transform>> m_ChildList;   // the pages, in page order
    Engine::Vector2 m_Offset{0.f};
    int m_Add = 0;                                        // net wrap-arounds of this drag
};

}  // namespace Framework
