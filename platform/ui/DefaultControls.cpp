/*
 * Assembles widgets from plain objects: CreateUIObject makes the node, CreateImage and CreateText
 * put a graphic on it, and the widget builders add behaviour and children on top. Parts are
 * created parent first, because each child needs its parent's transform, and references such as a
 * toggle's checkmark are handed over once the parts exist. Nothing is kept here; the objects live
 * in the hierarchy.
 */
#include "platform/ui/DefaultControls.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Sprites.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

namespace Engine {

namespace {
// Sets sprite and type together, since the rounded corners rely on sliced drawing to keep their
// shape at different sizes.
Image* Rounded(Image* image, int radius) {
    image->SetSprite(Sprites::RoundedRectangle(radius));
    image->SetType(Image::Type::Sliced);
    return image;
}
}  // namespace

Canvas* DefaultControls::CreateCanvas(const std::string& name, Vector2 referenceResolution) {
    GameObject* go = GameObject::CreateWith<RectTransform>(name);
    auto* canvas = go->AddComponent<Canvas>();
    // The scaler must sit on the canvas's own object, because the canvas looks for it only there.
    auto* scaler = go->AddComponent<CanvasScaler>();
    scaler->SetUiScaleMode(CanvasScaler::ScaleMode::ScaleWithScreenSize);
    scaler->SetReferenceResolution(referenceResolution);
    // Halfway between width and height on a log scale: a 1080×960 screen with a 540×960 reference
    // has ratios 2 and 1 and gets about 1.41.
    scaler->SetMatchWidthOrHeight(0.5f);
    go->AddComponent<GraphicRaycaster>();
    return canvas;
}

EventSystem* DefaultControls::CreateEventSystem() { return GameObject::Create("EventSystem")->AddComponent<EventSystem>(); }

RectTransform* DefaultControls::CreateUIObject(const std::string& name, Transform* parent, Vector2 size) {
    auto* rt = GameObject::CreateWith<RectTransform>(name)->GetComponent<RectTransform>();
    // A null parent leaves the object at the top of the hierarchy.
    if (parent) rt->SetParent(parent, false);
    rt->SetSizeDelta(size);
    return rt;
}

Image* DefaultControls::CreateImage(Transform* parent, const std::string& name, Vector2 size, Color color) {
    auto* image = CreateUIObject(name, parent, size)->gameObject()->AddComponent<Image>();
    image->SetColor(color);
    return image;
}

Image* DefaultControls::CreatePanel(Transform* parent, const std::string& name, Vector2 size, Color color) {
    return Rounded(CreateImage(parent, name, size, color), 24);
}

Text* DefaultControls::CreateText(Transform* parent, const std::string& name, const std::string& text, Vector2 size, int fontSize,
                                  Color color) {
    auto* label = CreateUIObject(name, parent, size)->gameObject()->AddComponent<Text>();
    label->SetText(text);
    label->SetFontSize(fontSize);
    label->SetColor(color);
    label->SetAlignment(TextAnchor::MiddleCenter);
    // Labels let hits through by default, so text lying over a button does not catch the pointer
    // in its place.
    label->raycastTarget = false;
    return label;
}

Button* DefaultControls::CreateButton(Transform* parent, const std::string& name, const std::string& label, Vector2 size, Color color) {
    Image* background = Rounded(CreateImage(parent, name, size, color), 24);
    auto* button = background->gameObject()->AddComponent<Button>();
    Text* text = CreateText(background->transform(), "Text", label, size, 30, Color::White());
    // Replaces the size passed just above: the label now follows the button's rectangle if that is
    // resized later.
    text->rectTransform()->Stretch();
    text->SetShadow({true, {0.f, 0.f, 0.f, 0.25f}, {0.f, -2.f}});
    return button;
}

Toggle* DefaultControls::CreateToggle(Transform* parent, const std::string& name, const std::string& label, Vector2 size) {
    RectTransform* root = CreateUIObject(name, parent, size);
    auto* toggle = root->gameObject()->AddComponent<Toggle>();

    // The box is a square as high as the toggle. At 300×56 it is 56 wide, its checkmark 33.6, and
    // the label gets 300 - 56 - 14 = 230 units starting at 70, which ends exactly at the right
    // edge.
    const float box = size.y;
    Image* background = Rounded(CreateImage(root, "Background", {box, box}, {0.88f, 0.9f, 0.94f, 1.f}), 14);
    // Anchor and pivot both sit at the middle of the left edge, so positions are measured from
    // there and the box stays put if the toggle widens.
    background->rectTransform()->SetAnchors({0.f, 0.5f}, {0.f, 0.5f});
    background->rectTransform()->SetPivot({0.f, 0.5f});
    background->rectTransform()->SetAnchoredPosition({0.f, 0.f});
    Image* check = Rounded(CreateImage(background->transform(), "Checkmark", {box * 0.6f, box * 0.6f}, kAccent), 10);
    // The checkmark lies on top of the box and must not take its hits.
    check->raycastTarget = false;

    Text* text = CreateText(root, "Label", label, {size.x - box - 14.f, size.y}, 26, kInk);
    text->raycastTarget = true;   // the label clicks the toggle too
    text->SetAlignment(TextAnchor::MiddleLeft);
    text->rectTransform()->SetAnchors({0.f, 0.5f}, {0.f, 0.5f});
    text->rectTransform()->SetPivot({0.f, 0.5f});
    text->rectTransform()->SetAnchoredPosition({box + 14.f, 0.f});

    toggle->SetTargetGraphic(background);
    toggle->SetGraphic(check);
    return toggle;
}

ScrollRect* DefaultControls::CreateScrollView(Transform* parent, const std::string& name, Vector2 size) {
    Image* background = CreatePanel(parent, name, size, {0.95f, 0.96f, 0.98f, 1.f});
    auto* scroll = background->gameObject()->AddComponent<ScrollRect>();

    // The mask goes on an inset child, not on the background, so the panel's rounded border stays
    // whole while content is cut 8 units inside it.
    RectTransform* viewport = CreateUIObject("Viewport", background->transform());
    viewport->Stretch(8.f);
    viewport->gameObject()->AddComponent<RectMask2D>();

    // Zero width is intended: once the anchors below span the viewport's width, the size is an
    // addition to that span. The height is only a starting value.
    RectTransform* content = CreateUIObject("Content", viewport, {0.f, size.y});
    content->SetAnchors({0.f, 1.f}, {1.f, 1.f});
    // With the pivot at the top edge, a change of height extends the content downwards and leaves
    // its first row in place.
    content->SetPivot({0.5f, 1.f});
    content->SetAnchoredPosition({0.f, 0.f});

    scroll->SetViewport(viewport);
    scroll->SetContent(content);
    scroll->horizontal = false;
    return scroll;
}

Dropdown* DefaultControls::CreateDropdown(Transform* parent, const std::string& name, Vector2 size) {
    Image* background = Rounded(CreateImage(parent, name, size, Color::White()), 16);
    auto* dropdown = background->gameObject()->AddComponent<Dropdown>();

    Text* caption = CreateText(background->transform(), "Label", "", size, 28, kInk);
    caption->SetAlignment(TextAnchor::MiddleLeft);
    caption->rectTransform()->Stretch();
    // The offsets have to follow Stretch, which would reset them. They leave 20 units on the left
    // and 56 on the right for the arrow, so a 300 wide dropdown has 224 for its caption.
    caption->rectTransform()->SetOffsetMin({20.f, 0.f});
    caption->rectTransform()->SetOffsetMax({-56.f, 0.f});

    Text* arrow = CreateText(background->transform(), "Arrow", "\xE2\x96\xBC", {48.f, size.y}, 22, kAccent);   // ▼
    // Pinned to the right edge, so the arrow keeps its 12 unit gap at whatever width the dropdown
    // has.
    arrow->rectTransform()->SetAnchors({1.f, 0.5f}, {1.f, 0.5f});
    arrow->rectTransform()->SetPivot({1.f, 0.5f});
    arrow->rectTransform()->SetAnchoredPosition({-12.f, 0.f});

    dropdown->SetCaptionText(caption);
    return dropdown;
}

}  // namespace Engine
