// Ready-made widgets in the engine's own look (rounded sliced sprites, DejaVu Sans Bold), for
// screens built in code, tools and tests. Each returns its main component; the object is a child
// of parent with a RectTransform anchored at the parent's centre, sized as given.
//
//   Canvas* canvas = DefaultControls::CreateCanvas("UI", {540, 960});
//   Button* play = DefaultControls::CreateButton(canvas->transform(), "play", "Play", {240, 80});
#pragma once

#include "platform/math/Color.h"
#include "platform/math/Vector.h"

#include <string>

namespace Engine {

class Button;
class Canvas;
class Dropdown;
class EventSystem;
class Image;
class RectTransform;
class ScrollRect;
class Text;
class Toggle;
class Transform;

class DefaultControls {
public:
    // --- Roots -----------------------------------------------------------------------------
    // An overlay canvas scaled to a reference resolution (matching width and height evenly),
    // with a raycaster.
    static Canvas* CreateCanvas(const std::string& name, Vector2 referenceResolution);
    static EventSystem* CreateEventSystem();

    // --- Building blocks -----------------------------------------------------------------
    static RectTransform* CreateUIObject(const std::string& name, Transform* parent, Vector2 size = {100.f, 100.f});
    static Image* CreateImage(Transform* parent, const std::string& name, Vector2 size, Color color = Color::White());
    static Image* CreatePanel(Transform* parent, const std::string& name, Vector2 size, Color color = {1.f, 1.f, 1.f, 0.92f});
    static Text* CreateText(Transform* parent, const std::string& name, const std::string& text, Vector2 size, int fontSize = 28,
                            Color color = {0.15f, 0.15f, 0.2f, 1.f});

    // --- Widgets ---------------------------------------------------------------------------
    static Button* CreateButton(Transform* parent, const std::string& name, const std::string& label, Vector2 size = {240.f, 80.f},
                                Color color = {0.22f, 0.56f, 0.96f, 1.f});
    static Toggle* CreateToggle(Transform* parent, const std::string& name, const std::string& label, Vector2 size = {300.f, 56.f});
    // A vertical scroll view: the returned ScrollRect's content is anchored at the top of a
    // masked viewport; add children to content() and size it.
    static ScrollRect* CreateScrollView(Transform* parent, const std::string& name, Vector2 size);
    static Dropdown* CreateDropdown(Transform* parent, const std::string& name, Vector2 size = {300.f, 64.f});

    static constexpr Color kAccent{0.22f, 0.56f, 0.96f, 1.f};
    static constexpr Color kInk{0.15f, 0.15f, 0.2f, 1.f};
};

}  // namespace Engine
