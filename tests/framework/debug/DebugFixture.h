// A headless 608 × 1080 world (or a screen of another size) with the GUI pass and the profiler
// installed, the debug host made, and clicks on controls found by the text the last GUI pass showed.
#pragma once

#include "framework/debug/DebugSystem.h"
#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "platform/gui/GUIModule.h"
#include "platform/gui/GUISystem.h"
#include "platform/profiler/Profiler.h"
#include "platform/profiler/ProfilerModule.h"
#include "tests/support/EngineTest.h"

#include <memory>
#include <string>

namespace Testing {

class DebugFixture : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        UseHost(1.f / 60.f);
    }
    void UseHost(float fixedDeltaTime, int width = 608, int height = 1080) {
        host.reset();
        Engine::HeadlessHost::Options o;
        o.width = width;
        o.height = height;
        o.fixedDeltaTime = fixedDeltaTime;
        o.modules = {&Engine::ProfilerModule(), &Engine::GUIModule()};
        host = std::make_unique<Engine::HeadlessHost>(o);
    }
    // Presses and releases on the control that showed `text` in the last pass; false if none did.
    bool Click(const std::string& text) {
        const Engine::GUIControl* control = Engine::GUISystem::FindControl(text);
        if (!control) return false;
        const Engine::Vector2 at = control->center();
        host->Press(at);
        Step();
        host->Release(at);
        Step();
        return true;
    }
    bool Shown(const std::string& text) const { return Engine::GUISystem::FindControl(text) != nullptr; }
    // The control lies wholly on the screen.
    static bool OnScreen(const Engine::GUIControl& c) {
        return c.min.x >= 0.f && c.min.y >= 0.f && c.max.x <= static_cast<float>(Engine::Screen::width()) &&
               c.max.y <= static_cast<float>(Engine::Screen::height());
    }
    void Expand() {
        Step();
        ASSERT_TRUE(Click(">"));
        Step();
    }
};

}  // namespace Testing
