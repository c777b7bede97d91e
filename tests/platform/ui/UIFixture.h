// A headless world with an overlay canvas (540×960 units on a 1080×1920 screen), its raycaster and
// an event system, and helpers to hang widgets under it.
#pragma once

#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "tests/support/EngineTest.h"

#include <string>

namespace Testing {

class UIFixture : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        host.reset();   // a portrait phone screen instead of the default window size
        Engine::HeadlessHost::Options o;
        o.width = 1080;
        o.height = 1920;
        host = std::make_unique<Engine::HeadlessHost>(o);
        Engine::GameObject* go = Engine::GameObject::CreateWith<Engine::RectTransform>("Canvas");
        canvas = go->AddComponent<Engine::Canvas>();
        scaler = go->AddComponent<Engine::CanvasScaler>();
        scaler->SetUiScaleMode(Engine::CanvasScaler::ScaleMode::ScaleWithScreenSize);
        scaler->SetReferenceResolution({540.f, 960.f});
        go->AddComponent<Engine::GraphicRaycaster>();
        eventSystem = Engine::GameObject::Create("EventSystem")->AddComponent<Engine::EventSystem>();
    }

    Engine::RectTransform* root() const { return canvas->rectTransform(); }

    // A child rectangle of size `size` whose centre sits at `center` (canvas units from the canvas centre).
    static Engine::RectTransform* Rect(const std::string& name, Engine::Transform* parent, Engine::Vector2 center,
                                       Engine::Vector2 size) {
        auto* rt = Engine::GameObject::CreateWith<Engine::RectTransform>(name)->GetComponent<Engine::RectTransform>();
        rt->SetParent(parent, false);
        rt->SetAnchoredPosition(center);
        rt->SetSizeDelta(size);
        return rt;
    }
    static Engine::Image* ImageAt(const std::string& name, Engine::Transform* parent, Engine::Vector2 center, Engine::Vector2 size) {
        return Rect(name, parent, center, size)->gameObject()->AddComponent<Engine::Image>();
    }
    // --- One finger, in canvas units; each call runs one frame.
    void Press(Engine::Vector2 canvasPoint) { host->Press(ScreenPoint(canvasPoint)); Step(); }
    void Release(Engine::Vector2 canvasPoint) { host->Release(ScreenPoint(canvasPoint)); Step(); }
    void Move(Engine::Vector2 canvasPoint) { Engine::Input::QueueTouch(0, Engine::TouchPhase::Moved, ScreenPoint(canvasPoint)); Step(); }
    void Tap(Engine::Vector2 canvasPoint) { Press(canvasPoint); Release(canvasPoint); }

    // Canvas units (from the centre) to screen pixels for this fixture's 2× scale.
    static Engine::Vector2 ScreenPoint(Engine::Vector2 canvasPoint) { return (canvasPoint + Engine::Vector2(270.f, 480.f)) * 2.f; }

    Engine::Canvas* canvas = nullptr;
    Engine::CanvasScaler* scaler = nullptr;
    Engine::EventSystem* eventSystem = nullptr;
};

}  // namespace Testing
