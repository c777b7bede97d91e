// A headless world with the GUI pass installed and one behaviour whose OnGUI the test writes.
#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/gui/GUIModule.h"
#include "platform/gui/GUISystem.h"
#include "tests/support/EngineTest.h"

#include <functional>

namespace Testing {

class GUIDrawer : public Engine::Behaviour {
public:
    std::function<void()> draw;
    void OnGUI() override {
        if (draw) draw();
    }
};

class GUIFixture : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        host.reset();                            // a host that starts the GUI module too
        Engine::HeadlessHost::Options o;
        o.modules = {&Engine::GUIModule()};
        host = std::make_unique<Engine::HeadlessHost>(o);
        drawer = Engine::GameObject::Create("GUI")->AddComponent<GUIDrawer>();
    }
    // Screen pixels (origin bottom-left) of a point given from the top-left, as ImGui lays out.
    Engine::Vector2 FromTop(float x, float y) const { return {x, 960.f - y}; }
    void Click(Engine::Vector2 pixels) {
        host->Press(pixels);
        Step();
        host->Release(pixels);
        Step();
    }

    GUIDrawer* drawer = nullptr;
};

}  // namespace Testing
