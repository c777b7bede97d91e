/*
 * Turns a scroll view's children into a looping row of pages by reordering the content's children
 * while a drag runs past an end. Two orders therefore exist: the content's current sibling order,
 * which fixes where a page sits, and the order saved in m_ChildList, which fixes page and toggle
 * numbers. Each frame first rebuilds the saved list and the toggles if the child count changed,
 * then moves towards m_TargetPosition unless a drag is under way. Ending a drag or choosing a page
 * sets that target, and disabling puts the children back in the saved order.
 */
#include "framework/ui/UIScrollPage.h"

#include "framework/ui/UISystem.h"
#include "platform/core/Application.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Instantiate.h"
#include "platform/ui/PointerEventData.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/ToggleGroup.h"

#include <algorithm>
#include <cmath>

namespace Framework {

using namespace Engine;

BH_REGISTER_COMPONENT(UIScrollPage, r.Inherits<ScrollRect>())

void UIScrollPage::Awake() {
    ScrollRect::Awake();
    m_ToggleGroup = gameObject()->GetComponentInChildren<ToggleGroup>(false);
    m_ToggleAsset = gameObject()->GetComponentInChildren<Toggle>(true);
    using Pool = ObjectPool<Toggle>;
    m_TogglePool = std::make_unique<Pool>(
        Pool::Construct(this, &UIScrollPage::MakeToggle),
        Pool::Callback([](Toggle* t) { Object::Destroy(t); }),
        Pool::Callback([this](Toggle* t) {
            if (ToggleGroup* group = m_ToggleGroup.Get()) t->transform()->SetParent(group->transform(), false);
            t->gameObject()->SetActive(true);
        }),
        Pool::Callback([this](Toggle* t) {
            t->transform()->SetParent(transform(), false);
            t->gameObject()->SetActive(false);
        }));
}

// Gives null without a template, which UpdateToggle skips. A copy starts inactive under this
// object; taking it from the pool activates it.
Toggle* UIScrollPage::MakeToggle() {
    Toggle* original = m_ToggleAsset.Get();
    if (!original) return nullptr;
    Toggle* copy = Instantiate(original, transform());
    copy->gameObject()->SetActive(false);
    return copy;
}

int UIScrollPage::pageCount() const { return content() ? content()->childCount() : 0; }

// Ignored until Awake has made the pool. With three pages, index 7 becomes 2. The target comes
// from the page's sibling index, since wrapping may have moved it: sibling 1 of 3 gives 1 / 2 =
// 0.5.
void UIScrollPage::Page(int index, bool immediate) {
    if (!m_TogglePool) return;
    m_Immediate = immediate;
    const int n = pageCount();
    m_Page = std::clamp(index, 0, std::max(n - 1, 0));
    if (static_cast<size_t>(m_Page) < m_ToggleList.size()) m_ToggleList[static_cast<size_t>(m_Page)]->SetIsOn(true);   // on first: a group may keep one on
    for (size_t i = 0; i < m_ToggleList.size(); ++i)
        if (static_cast<int>(i) != m_Page) m_ToggleList[i]->SetIsOn(false);
    // A page chosen from outside is also where the view goes: to where that page now sits.
    if (n > 1 && static_cast<size_t>(m_Page) < m_ChildList.size())
        if (Transform* child = m_ChildList[static_cast<size_t>(m_Page)].Get())
            m_TargetPosition = static_cast<float>(child->GetSiblingIndex()) / static_cast<float>(n - 1);
}

void UIScrollPage::OnBeginDrag(PointerEventData& e) {
    ScrollRect::OnBeginDrag(e);
    m_IsDraging = true;
    m_Offset = Vector2(0.f);
    m_Add = 0;
}

void UIScrollPage::OnDrag(PointerEventData& e) {
    RectTransform* pages = content();
    const float p = horizontalNormalizedPosition();
    bool wrapped = false;
    // Past the start, the last page moves to the front; moving a sole page would change nothing,
    // hence the count check.
    if (pages && pages->childCount() > 1 && p < 0.f) {
        pages->GetChild(pages->childCount() - 1)->SetAsFirstSibling();
        --m_Add;
        wrapped = true;
    } else if (pages && pages->childCount() > 1 && p > 1.f) {
        pages->GetChild(0)->SetAsLastSibling();
        ++m_Add;
        wrapped = true;
    }
    if (wrapped) {
        Canvas* canvas = UISystem::canvas();
        const RectTransform* view = viewport() ? viewport() : dynamic_cast<RectTransform*>(transform());
        const float canvasWidth = canvas && canvas->rectTransform() ? canvas->rectTransform()->rect().width : 0.f;
        const float viewWidth = view ? view->rect().width : 0.f;
        // The pointer is in pixels but the view width in UI units: a 1080-pixel screen over a
        // 540-unit canvas gives 2, so one backward wrap of a 500-unit view shifts by -1000.
        const float pixelsPerUnit = canvasWidth > 0.f ? static_cast<float>(Screen::width()) / canvasWidth : 1.f;
        m_Offset = Vector2(pixelsPerUnit * viewWidth * static_cast<float>(m_Add), 0.f);
    }
    // The shifted pointer is for this drag step only: the event keeps the real one afterwards.
    const Vector2 real = e.position;
    e.position += m_Offset;
    ScrollRect::OnDrag(e);
    e.position = real;
}

std::pair<int, float> UIScrollPage::SnapTarget(float p, int pages) {
    if (pages <= 1) return {0, 0.f};
    const float s = 1.f / static_cast<float>(pages - 1);
    // fmod keeps the sign of p, so a negative remainder still needs 1 added.
    float a = std::fmod(p, 1.f);
    if (a < 0.f) a += 1.f;
    // Let go on the last page (dragged to the far end, or past the end of a clamped view): the
    // remainder would read that 1 as the first page's 0 and glide back across every page.
    if (std::fabs(p - 1.f) <= 1e-4f) a = 1.f;
    for (int k = 0; k < pages; ++k)
        if (std::fabs(a - static_cast<float>(k) * s) <= s / 2.f + 1e-6f) return {k, static_cast<float>(k) * s};
    return {0, 0.f};
}

void UIScrollPage::OnEndDrag(PointerEventData& e) {
    ScrollRect::OnEndDrag(e);
    m_IsDraging = false;
    const int n = pageCount();
    if (n == 0) return;   // no page to select
    const auto [c, target] = SnapTarget(horizontalNormalizedPosition(), n);
    m_TargetPosition = target;
    // The slot c is a sibling position, not a page number: after one backward wrap of three pages
    // the siblings are 2, 0, 1, and slot 0 is page 2.
    Transform* atC = content()->GetChild(c);
    const auto found = std::find_if(m_ChildList.begin(), m_ChildList.end(), [&](const Ref<Transform>& t) { return t.Get() == atC; });
    Page(found == m_ChildList.end() ? c : static_cast<int>(found - m_ChildList.begin()), false);
}

void UIScrollPage::Update() {
    UpdateToggle();
    UpdatePosition();
}

void UIScrollPage::UpdateToggle() {
    const int n = pageCount();
    if (!m_TogglePool || static_cast<int>(m_ToggleList.size()) == n) return;
    m_ChildList.clear();
    m_TogglePool->Clear(false);
    m_ToggleList.clear();
    for (int i = 0; i < n; ++i) {
        m_ChildList.emplace_back(content()->GetChild(i));
        if (Toggle* toggle = m_TogglePool->Get()) {
            toggle->transform()->SetSiblingIndex(i);
            m_ToggleList.push_back(toggle);
        }
    }
    // Clamps the selection to the new count: page 4 becomes 2 when only three pages remain.
    Page(m_Page, false);
}

void UIScrollPage::UpdatePosition() {
    if (m_IsDraging) return;
    const float position = horizontalNormalizedPosition();
    if (m_Immediate) {
        SetHorizontalNormalizedPosition(m_TargetPosition);
        m_Immediate = false;
        return;
    }
    if (position == m_TargetPosition) return;
    // With 0.1, a glide from 0 to 1 passes 0.1, then 0.19; the clamp prevents overshoot.
    const float e = std::clamp(elasticity, 0.f, 1.f);   // per frame, not scaled by frame time
    SetHorizontalNormalizedPosition(position + (m_TargetPosition - position) * e);
}

void UIScrollPage::OnDisable() {
    ScrollRect::OnDisable();
    RectTransform* pages = content();
    if (!pages || static_cast<int>(m_ChildList.size()) != pages->childCount()) return;
    // Ascending order matters: placing child i leaves those before it settled.
    for (size_t i = 0; i < m_ChildList.size(); ++i)
        if (Transform* child = m_ChildList[i].Get()) child->SetSiblingIndex(static_cast<int>(i));
    SetHorizontalNormalizedPosition(0.f);
    m_TargetPosition = 0.f;
}

void UIScrollPage::OnDestroy() {
    ScrollRect::OnDestroy();
    if (m_TogglePool) m_TogglePool->Clear(true);
}

}  // namespace Framework
