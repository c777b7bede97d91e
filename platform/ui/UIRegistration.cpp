// The serialized fields of the UI components, for templates and Instantiate. Callbacks (onClick,
// onValueChanged, trigger entries) are code and are not serialized.
#include "platform/ui/UIRegistration.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/ShapeImage.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UIParticleRenderer.h"
#include "platform/ui/ToggleGroup.h"

namespace Engine {

namespace {
// A property read and written through a getter and a setter of the class.
#define BH_PROP(Type, Class, name, getter, setter) \
    Property<Type>(name, [](const Class& c) { return c.getter(); }, [](Class& c, const Type& v) { c.setter(v); })

// BH_PROP expands to a Property<Type> call, so it is written after a dot in the chain. Being a
// macro, it would split a Type that has a bare comma in it, such as a template with two arguments;
// such a type needs a hand-written Property call or an alias.
void RegisterLayout() {
    // These values go through RectTransform's setters, so whatever the setters keep up to date
    // also holds when a template is applied. The strings are what templates refer to: renaming a
    // C++ member leaves them alone, but changing a string breaks the templates that use it.
    ComponentRegistry::Register<RectTransform>("RectTransform")
        .Inherits<Transform>()
        .BH_PROP(Vector2, RectTransform, "anchorMin", anchorMin, SetAnchorMin)
        .BH_PROP(Vector2, RectTransform, "anchorMax", anchorMax, SetAnchorMax)
        .BH_PROP(Vector2, RectTransform, "pivot", pivot, SetPivot)
        .BH_PROP(Vector2, RectTransform, "anchoredPosition", anchoredPosition, SetAnchoredPosition)
        .BH_PROP(Vector2, RectTransform, "sizeDelta", sizeDelta, SetSizeDelta);
    // worldCamera is written out by hand because the property's type is Ref<Camera> while the
    // setter takes what Get() returns, so one lambda wraps and the other unwraps. sortingOrder is
    // a public member bound with Field, so writing it runs no setter.
    ComponentRegistry::Register<Canvas>("Canvas")
        .BH_PROP(RenderMode, Canvas, "renderMode", renderMode, SetRenderMode)
        .Property<Ref<Camera>>("worldCamera", [](const Canvas& c) { return Ref<Camera>(c.worldCamera()); },
                               [](Canvas& c, const Ref<Camera>& v) { c.SetWorldCamera(v.Get()); })
        .BH_PROP(float, Canvas, "planeDistance", planeDistance, SetPlaneDistance)
        .Field("sortingOrder", &Canvas::sortingOrder);
    ComponentRegistry::Register<CanvasScaler>("CanvasScaler")
        .BH_PROP(CanvasScaler::ScaleMode, CanvasScaler, "uiScaleMode", uiScaleMode, SetUiScaleMode)
        .BH_PROP(float, CanvasScaler, "scaleFactor", scaleFactor, SetScaleFactor)
        .BH_PROP(Vector2, CanvasScaler, "referenceResolution", referenceResolution, SetReferenceResolution)
        .BH_PROP(CanvasScaler::ScreenMatchMode, CanvasScaler, "screenMatchMode", screenMatchMode, SetScreenMatchMode)
        .BH_PROP(float, CanvasScaler, "matchWidthOrHeight", matchWidthOrHeight, SetMatchWidthOrHeight)
        .BH_PROP(float, CanvasScaler, "referenceDpi", referenceDpi, SetReferenceDpi);
    // All plain members, written without a setter: nothing here tells other code that a group has
    // changed, so users of a group have to read the values afresh.
    ComponentRegistry::Register<CanvasGroup>("CanvasGroup")
        .Field("alpha", &CanvasGroup::alpha)
        .Field("interactable", &CanvasGroup::interactable)
        .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
        .Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
    // No fields of its own to carry; the registration only makes the type known by name.
    ComponentRegistry::Register<RectMask2D>("RectMask2D");
}

// Graphic comes first, ahead of Image and Text, which take over its color and raycastTarget
// through Inherits and list only what they add.
void RegisterGraphics() {
    ComponentRegistry::Register<Graphic>("Graphic")
        .BH_PROP(Color, Graphic, "color", color, SetColor)
        .Field("raycastTarget", &Graphic::raycastTarget);
    // The class derives from Graphic, but there is no Inherits here, so color and raycastTarget
    // are not declared for it and raycastTarget keeps the false set by its constructor.
    ComponentRegistry::Register<UIParticleRenderer>("UIParticleRenderer");   // everything it draws is its ParticleSystem's
    // The sprite property holds a shared_ptr, so copying its value shares the sprite and does not
    // duplicate it. If a ShapeImage sits on the same object, its Awake replaces both sprite and
    // type.
    ComponentRegistry::Register<Image>("Image")
        .Inherits<Graphic>()
        .BH_PROP(std::shared_ptr<Sprite>, Image, "sprite", sprite, SetSprite)
        .BH_PROP(Image::Type, Image, "type", type, SetType)
        .BH_PROP(float, Image, "pixelsPerUnitMultiplier", pixelsPerUnitMultiplier, SetPixelsPerUnitMultiplier)
        .BH_PROP(bool, Image, "preserveAspect", preserveAspect, SetPreserveAspect);
    // ShapeImage reads both fields in Awake only, so they must be filled in before the object
    // wakes. The radius is stored as given; the limit of 1 to 200 is applied in Awake.
    ComponentRegistry::Register<ShapeImage>("ShapeImage").Field("shape", &ShapeImage::shape).Field("radius", &ShapeImage::radius);
    // Outline and shadow are one Effect each, but templates see three flat properties for each.
    // Every setter copies the current Effect, changes one member and hands the whole back, so the
    // three can be applied in any order without undoing each other. Setting only "outline" to
    // true, for example, leaves the default colour (0, 0, 0, 0.5) and distance (1, -1) in place.
    ComponentRegistry::Register<Text>("Text")
        .Inherits<Graphic>()
        .BH_PROP(std::string, Text, "text", text, SetText)
        .BH_PROP(std::shared_ptr<Font>, Text, "font", font, SetFont)
        .BH_PROP(int, Text, "fontSize", fontSize, SetFontSize)
        .BH_PROP(TextAnchor, Text, "alignment", alignment, SetAlignment)
        .BH_PROP(float, Text, "lineSpacing", lineSpacing, SetLineSpacing)
        .BH_PROP(HorizontalWrapMode, Text, "horizontalOverflow", horizontalOverflow, SetHorizontalOverflow)
        .BH_PROP(VerticalWrapMode, Text, "verticalOverflow", verticalOverflow, SetVerticalOverflow)
        .Property<bool>("outline", [](const Text& t) { return t.outline().enabled; },
                        [](Text& t, const bool& v) { auto e = t.outline(); e.enabled = v; t.SetOutline(e); })
        .Property<Color>("outlineColor", [](const Text& t) { return t.outline().color; },
                         [](Text& t, const Color& v) { auto e = t.outline(); e.color = v; t.SetOutline(e); })
        .Property<Vector2>("outlineDistance", [](const Text& t) { return t.outline().distance; },
                           [](Text& t, const Vector2& v) { auto e = t.outline(); e.distance = v; t.SetOutline(e); })
        .Property<bool>("shadow", [](const Text& t) { return t.shadow().enabled; },
                        [](Text& t, const bool& v) { auto e = t.shadow(); e.enabled = v; t.SetShadow(e); })
        .Property<Color>("shadowColor", [](const Text& t) { return t.shadow().color; },
                         [](Text& t, const Color& v) { auto e = t.shadow(); e.color = v; t.SetShadow(e); })
        .Property<Vector2>("shadowDistance", [](const Text& t) { return t.shadow().distance; },
                           [](Text& t, const Vector2& v) { auto e = t.shadow(); e.distance = v; t.SetShadow(e); });
}

void RegisterWidgets() {
    // The ColorBlock is flattened into one property per member, so a template can change
    // pressedColor alone and keep the other defaults. These writes go straight into the public
    // block and start no transition themselves; only interactable and targetGraphic pass through
    // setters.
    ComponentRegistry::Register<Selectable>("Selectable")
        .BH_PROP(bool, Selectable, "interactable", interactable, SetInteractable)
        .Field("transition", &Selectable::transition)
        .Property<Color>("normalColor", [](const Selectable& s) { return s.colors.normalColor; },
                         [](Selectable& s, const Color& v) { s.colors.normalColor = v; })
        .Property<Color>("highlightedColor", [](const Selectable& s) { return s.colors.highlightedColor; },
                         [](Selectable& s, const Color& v) { s.colors.highlightedColor = v; })
        .Property<Color>("pressedColor", [](const Selectable& s) { return s.colors.pressedColor; },
                         [](Selectable& s, const Color& v) { s.colors.pressedColor = v; })
        .Property<Color>("disabledColor", [](const Selectable& s) { return s.colors.disabledColor; },
                         [](Selectable& s, const Color& v) { s.colors.disabledColor = v; })
        .Property<float>("colorMultiplier", [](const Selectable& s) { return s.colors.colorMultiplier; },
                         [](Selectable& s, const float& v) { s.colors.colorMultiplier = v; })
        .Property<float>("fadeDuration", [](const Selectable& s) { return s.colors.fadeDuration; },
                         [](Selectable& s, const float& v) { s.colors.fadeDuration = v; })
        .Property<Ref<Graphic>>("targetGraphic", [](const Selectable& s) { return Ref<Graphic>(s.targetGraphic()); },
                                [](Selectable& s, const Ref<Graphic>& v) { s.SetTargetGraphic(v.Get()); });
    // Adds nothing to the Selectable properties; it still needs its own entry to be created under
    // its own name.
    ComponentRegistry::Register<Button>("Button").Inherits<Selectable>();
    // isOn is written with the setter that does not notify, so applying a template or copying a
    // toggle does not run onValueChanged listeners. A Toggle starts out on, so a template has to
    // set isOn to false for one that should begin off.
    ComponentRegistry::Register<Toggle>("Toggle")
        .Inherits<Selectable>()
        .BH_PROP(bool, Toggle, "isOn", isOn, SetIsOnWithoutNotify)
        .Property<Ref<Graphic>>("graphic", [](const Toggle& t) { return Ref<Graphic>(t.graphic()); },
                                [](Toggle& t, const Ref<Graphic>& v) { t.SetGraphic(v.Get()); })
        .Property<Ref<ToggleGroup>>("group", [](const Toggle& t) { return Ref<ToggleGroup>(t.group()); },
                                    [](Toggle& t, const Ref<ToggleGroup>& v) { t.SetGroup(v.Get()); });
    // The list of toggles is not a property: membership is stored on each Toggle as its group, and
    // the group's own list is filled through RegisterToggle.
    ComponentRegistry::Register<ToggleGroup>("ToggleGroup").Field("allowSwitchOff", &ToggleGroup::allowSwitchOff);
    // Only the set-up is registered. Velocity, drag state and scroll position are left out, so
    // they are not carried over as properties. An empty viewport is a valid value and means the
    // ScrollRect's own rectangle.
    ComponentRegistry::Register<ScrollRect>("ScrollRect")
        .Property<Ref<RectTransform>>("content", [](const ScrollRect& s) { return Ref<RectTransform>(s.content()); },
                                      [](ScrollRect& s, const Ref<RectTransform>& v) { s.SetContent(v.Get()); })
        .Property<Ref<RectTransform>>("viewport", [](const ScrollRect& s) { return Ref<RectTransform>(s.viewport()); },
                                      [](ScrollRect& s, const Ref<RectTransform>& v) { s.SetViewport(v.Get()); })
        .Field("horizontal", &ScrollRect::horizontal)
        .Field("vertical", &ScrollRect::vertical)
        .Field("movementType", &ScrollRect::movementType)
        .Field("elasticity", &ScrollRect::elasticity)
        .Field("inertia", &ScrollRect::inertia)
        .Field("decelerationRate", &ScrollRect::decelerationRate)
        .Field("scrollSensitivity", &ScrollRect::scrollSensitivity);
    // Options travel as a plain list of strings, which spares templates a type for the option
    // itself.
    ComponentRegistry::Register<Dropdown>("Dropdown")
        .Inherits<Selectable>()
        .Property<Ref<Text>>("captionText", [](const Dropdown& d) { return Ref<Text>(d.captionText()); },
                             [](Dropdown& d, const Ref<Text>& v) { d.SetCaptionText(v.Get()); })
        .Property<std::vector<std::string>>(
            "options",
            [](const Dropdown& d) {
                std::vector<std::string> texts;
                // Only the text is taken, so anything else set on an option does not survive being
                // read and written back.
                for (const auto& o : d.options()) texts.push_back(o.text);
                return texts;
            },
            [](Dropdown& d, const std::vector<std::string>& texts) {
                // Clearing first makes the write a replacement: a dropdown holding "A" and "B"
                // that is given "C" ends up with "C" alone, not with three entries. Without it,
                // applying the property twice would double the list.
                d.ClearOptions();
                d.AddOptions(texts);
            })
        .BH_PROP(int, Dropdown, "value", value, SetValueWithoutNotify)
        .Field("itemHeight", &Dropdown::itemHeight)
        .Field("maxVisibleItems", &Dropdown::maxVisibleItems)
        .Field("listColor", &Dropdown::listColor)
        .Field("itemHighlightColor", &Dropdown::itemHighlightColor)
        .Field("itemTextColor", &Dropdown::itemTextColor);
}

void RegisterEvents() {
    ComponentRegistry::Register<EventSystem>("EventSystem")
        .Field("pixelDragThreshold", &EventSystem::pixelDragThreshold)
        .Field("multiClickTime", &EventSystem::multiClickTime);
    ComponentRegistry::Register<GraphicRaycaster>("GraphicRaycaster").Field("ignoreReversedGraphics", &GraphicRaycaster::ignoreReversedGraphics);
    ComponentRegistry::Register<EventTrigger>("EventTrigger");
}
#undef BH_PROP
}  // namespace

// The single entry point: the four functions above are private to this source file, so a new group
// of components has to be called from here to be registered at all. Run it before loading
// templates that name these components. Within each group a base precedes the types that inherit
// from it, as Selectable does Button, Toggle and Dropdown; keep to that when adding one.
void RegisterUIComponents() {
    RegisterLayout();
    RegisterGraphics();
    RegisterWidgets();
    RegisterEvents();
}

}  // namespace Engine
