/*
 * Keeps the options and a chosen index, and builds the pop-up list anew at each opening. A click
 * leads to Show, which puts a transparent blocker and a scrolling panel of button rows under the
 * root canvas. A row's button leads to Select, which closes the list and sets the value; the
 * blocker's button only closes it. Changes to the options or the value end in RefreshShownValue,
 * so the caption follows them.
 */
#include "platform/ui/Dropdown.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/DefaultControls.h"
#include "platform/ui/Image.h"
#include "platform/ui/PointerEventData.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Sprites.h"

#include <algorithm>

namespace Engine {

Dropdown::~Dropdown() = default;

void Dropdown::SetOptions(std::vector<OptionData> options) {
    m_Options = std::move(options);
    // Keeps the index in range without raising onValueChanged: value 7 with 3 new options becomes
    // 2. The inner max holds the upper bound at 0 for an empty list, as std::clamp needs it no
    // lower than the first bound.
    m_Value = std::clamp(m_Value, 0, std::max(0, static_cast<int>(m_Options.size()) - 1));
    RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
    for (const std::string& t : texts) m_Options.emplace_back(t);
    RefreshShownValue();
}

void Dropdown::AddOptionData(const std::vector<OptionData>& options) {
    m_Options.insert(m_Options.end(), options.begin(), options.end());
    RefreshShownValue();
}

void Dropdown::ClearOptions() {
    m_Options.clear();
    m_Value = 0;
    RefreshShownValue();
}

void Dropdown::SetValueWithoutNotify(int value) {
    m_Value = std::clamp(value, 0, std::max(0, static_cast<int>(m_Options.size()) - 1));
    RefreshShownValue();
}

void Dropdown::SetValue(int value) {
    const int before = m_Value;
    SetValueWithoutNotify(value);
    // Compares the clamped result, not the argument: with 3 options and value 2, SetValue(9) stays
    // at 2 and raises nothing.
    if (m_Value != before) onValueChanged.Invoke(m_Value);
}

void Dropdown::SetCaptionText(Text* text) {
    m_CaptionText = text;
    RefreshShownValue();
}

void Dropdown::RefreshShownValue() {
    Text* caption = m_CaptionText.Get();
    if (!caption) return;
    // m_Value is never negative, so one comparison also covers the empty list, which blanks the
    // caption.
    const size_t i = static_cast<size_t>(m_Value);
    caption->SetText(i < m_Options.size() ? m_Options[i].text : std::string());
}

void Dropdown::OnPointerClick(PointerEventData& e) {
    if (e.button == PointerButton::Left && isActiveAndEnabled() && IsInteractable()) Show();
}

void Dropdown::Show() {
    // Opening twice would overwrite the Refs to the first list and blocker, and Hide could no
    // longer remove them.
    if (isExpanded() || !isActiveAndEnabled()) return;
    Canvas* canvas = GetComponentInParent<Canvas>(true);
    if (!canvas) return;
    canvas = canvas->rootCanvas();
    RectTransform* root = canvas->rectTransform();

    // A transparent sheet over the whole canvas: a press anywhere outside the list closes it.
    Image* blocker = DefaultControls::CreateImage(root, "Blocker", {0.f, 0.f}, Color::Clear());
    blocker->rectTransform()->Stretch();
    blocker->gameObject()->AddComponent<Button>()->onClick += Delegate<void()>(this, &Dropdown::Hide);
    m_Blocker = blocker->rectTransform();

    const RectTransform* own = static_cast<RectTransform*>(transform());
    const float rowHeight = itemHeight > 0.f ? itemHeight : own->rect().height;
    const int count = static_cast<int>(m_Options.size());
    // No options still open a list one row high, and maxVisibleItems below 1 counts as 1. With 8
    // options, 5 visible and rows of 40, the height is 5 * 40 + 2 * 6 = 212.
    const int shown = std::clamp(count, 1, std::max(1, maxVisibleItems));
    const float inset = 6.f;
    const float height = static_cast<float>(shown) * rowHeight + 2.f * inset;

    // Below the drop-down, or above it when there is no room below; as wide as it.
    const auto corners = own->GetWorldCorners();   // lower-left, upper-left, upper-right, lower-right
    const Vector3 lowerLeft = root->InverseTransformPoint(corners[0]);
    const Vector3 upperLeft = root->InverseTransformPoint(corners[1]);
    const Vector3 lowerRight = root->InverseTransformPoint(corners[3]);
    const bool below = lowerLeft.y - height >= root->rect().yMin();
    Image* panel = DefaultControls::CreatePanel(root, "Dropdown List", {lowerRight.x - lowerLeft.x, height}, listColor);
    RectTransform* list = panel->rectTransform();
    // The pivot is the edge that touches the drop-down: the list's top when it opens downwards,
    // its bottom when it opens upwards.
    list->SetPivot({0.f, below ? 1.f : 0.f});
    list->SetAnchoredPosition(below ? Vector2(lowerLeft) : Vector2(upperLeft));
    m_List = list;

    auto* scroll = panel->gameObject()->AddComponent<ScrollRect>();
    RectTransform* viewport = DefaultControls::CreateUIObject("Viewport", list);
    viewport->Stretch(inset);
    viewport->gameObject()->AddComponent<RectMask2D>();
    RectTransform* content = DefaultControls::CreateUIObject("Content", viewport, {0.f, static_cast<float>(count) * rowHeight});
    content->SetAnchors({0.f, 1.f}, {1.f, 1.f});
    content->SetPivot({0.5f, 1.f});
    content->SetAnchoredPosition({0.f, 0.f});
    scroll->SetViewport(viewport);
    scroll->SetContent(content);
    scroll->horizontal = false;
    scroll->movementType = ScrollRect::MovementType::Clamped;

    const Text* caption = m_CaptionText.Get();
    for (int i = 0; i < count; ++i) {
        Image* row = DefaultControls::CreateImage(content, "Item " + std::to_string(i), {0.f, rowHeight}, itemHighlightColor);
        row->SetSprite(Sprites::RoundedRectangle(12));
        row->SetType(Image::Type::Sliced);
        RectTransform* rt = row->rectTransform();
        rt->SetAnchors({0.f, 1.f}, {1.f, 1.f});
        rt->SetPivot({0.5f, 1.f});
        rt->SetAnchoredPosition({0.f, -static_cast<float>(i) * rowHeight});
        auto* button = row->gameObject()->AddComponent<Button>();
        // Rows show their colour only under the pointer, and the chosen one a little.
        button->colors.normalColor = Color(1.f, 1.f, 1.f, i == m_Value ? 0.5f : 0.f);
        button->colors.highlightedColor = Color::White();
        button->colors.pressedColor = Color(0.9f, 0.9f, 0.9f, 1.f);
        button->colors.fadeDuration = 0.f;
        button->onClick += [this, i] { Select(i); };

        Text* label = DefaultControls::CreateText(rt, "Item Label", m_Options[static_cast<size_t>(i)].text, {0.f, 0.f},
                                                  caption ? caption->fontSize() : 28, itemTextColor);
        label->rectTransform()->Stretch();
        label->rectTransform()->SetOffsetMin({18.f, 0.f});
        label->SetAlignment(TextAnchor::MiddleLeft);
        if (caption && caption->font()) label->SetFont(caption->font());
    }
    // Position 1 is the top. With 10 options, 5 shown and value 2 this gives 1 - 2 / 5 = 0.6, two
    // rows down. The count > shown test also keeps the divisor above zero.
    if (m_Value < count && count > shown)   // open at the chosen option
        scroll->SetVerticalNormalizedPosition(1.f - static_cast<float>(m_Value) / static_cast<float>(count - shown));
}

void Dropdown::Hide() {
    if (RectTransform* list = m_List.Get()) Object::Destroy(list->gameObject());
    if (RectTransform* blocker = m_Blocker.Get()) Object::Destroy(blocker->gameObject());
    // Emptied here so that isExpanded turns false at once and Show can run again.
    m_List.Reset();
    m_Blocker.Reset();
}

void Dropdown::Select(int index) {
    // Closes first, so that onValueChanged listeners find no open list and may open it again.
    Hide();
    SetValue(index);
}

void Dropdown::OnDisable() {
    // The list hangs under the root canvas, not under this object, so it would outlast the
    // drop-down if not removed here.
    Hide();
    Selectable::OnDisable();
}

void Dropdown::OnDestroy() { Hide(); }

}  // namespace Engine
