// What a host makes known at start-up: a template may name UI and effect types before any canvas
// or system has woken, in a program whose code mentions none of them.
#include "platform/assets/ObjectDocument.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/GameObject.h"
#include "platform/host/HeadlessHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace Engine;

namespace {

// Nothing here adds a component in code, so each type has to be found by its name through what the
// host registered.
TEST(HostRegistrationTest, TemplatesNamingUIAndEffectTypesLoadUnderAFreshHost) {
    HeadlessHost host;
    // The root is inactive, so the objects are built without being woken. The nine type names
    // checked below are spread over the root and its four children.
    const char* kHud = R"({
      "name": "hud", "active": false,
      "components": [{"type": "RectTransform", "fields": {"sizeDelta": [720, 1280]}},
                     {"type": "Canvas"}, {"type": "CanvasScaler"}, {"type": "GraphicRaycaster"}],
      "children": [
        {"name": "start", "components": [{"type": "RectTransform"}, {"type": "Image", "fields": {"color": "#FF8000"}},
                                          {"type": "Button"}]},
        {"name": "label", "components": [{"type": "RectTransform"}, {"type": "Text", "fields": {"text": "Tap"}}]},
        {"name": "fx", "components": [{"type": "ParticleSystem", "fields": {"bursts": [[0, 12]]}}]},
        {"name": "events", "components": [{"type": "EventSystem"}]}
      ]
    })";
    const auto doc = ObjectDocument::Parse(kHud, "hud.json", ObjectDocument::Form::Template);
    const std::vector<GameObject*> roots = doc->Build();
    // Stops here if there is no root, since roots[0] is used next.
    ASSERT_EQ(roots.size(), 1u);

    std::vector<std::string> names;
    // Passing true includes inactive objects, needed because the root itself is inactive. The walk
    // covers the root as well, the only place where Canvas and CanvasScaler appear.
    for (Transform* child : roots[0]->GetComponentsInChildren<Transform>(true))
        for (const auto& component : child->gameObject()->components())
            if (const ComponentType* type = ComponentRegistry::Of(*component)) names.push_back(type->name);
    // Only presence is checked, so repeats such as RectTransform and additional components do no
    // harm.
    for (const char* expected : {"RectTransform", "Canvas", "CanvasScaler", "GraphicRaycaster", "Image", "Button", "Text",
                                 "ParticleSystem", "EventSystem"})
        EXPECT_NE(std::find(names.begin(), names.end(), expected), names.end()) << expected << " was built";
}

}  // namespace
