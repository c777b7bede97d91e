// The serialized fields of the UI components, for templates and Instantiate.
#include "platform/core/ComponentRegistry.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/RectTransform.h"

namespace Engine {

void RegisterUIComponents() {
    static bool done = false;
    if (done) return;
    done = true;
    ComponentRegistry::Register<RectTransform>("RectTransform")
        .Inherits<Transform>()
        .Property<Vector2>("anchorMin", [](const RectTransform& t) { return t.anchorMin(); }, [](RectTransform& t, const Vector2& v) { t.SetAnchorMin(v); })
        .Property<Vector2>("anchorMax", [](const RectTransform& t) { return t.anchorMax(); }, [](RectTransform& t, const Vector2& v) { t.SetAnchorMax(v); })
        .Property<Vector2>("pivot", [](const RectTransform& t) { return t.pivot(); }, [](RectTransform& t, const Vector2& v) { t.SetPivot(v); })
        .Property<Vector2>("anchoredPosition", [](const RectTransform& t) { return t.anchoredPosition(); },
                           [](RectTransform& t, const Vector2& v) { t.SetAnchoredPosition(v); })
        .Property<Vector2>("sizeDelta", [](const RectTransform& t) { return t.sizeDelta(); }, [](RectTransform& t, const Vector2& v) { t.SetSizeDelta(v); });
}

}  // namespace Engine
