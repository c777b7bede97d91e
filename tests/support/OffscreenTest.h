// Fixture for pixel tests: a real offscreen GL frame (SDL's offscreen driver, Mesa) of W × H pixels,
// a main camera clearing to black, and the frame read back after each step.
#pragma once

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/host/WindowHost.h"
#include "platform/render/Camera.h"
#include "platform/render/Graphics.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace Testing {

template <int W, int H>
class OffscreenTest : public ::testing::Test {
protected:
    static constexpr int kWidth = W, kHeight = H;

    void SetUp() override {
        Engine::Debug::SetConsoleEnabled(false);
        Engine::WindowHost::Options o;
        o.offscreen = true;
        o.width = W;
        o.height = H;
        o.fixedDeltaTime = 1.f / 60.f;
        o.msaaSamples = 0;
        host = std::make_unique<Engine::WindowHost>(o);
        Engine::GameObject* cam = Engine::GameObject::Create("cam");
        cam->SetTag("MainCamera");
        camera = cam->AddComponent<Engine::Camera>();
        camera->clearFlags = Engine::CameraClearFlags::SolidColor;
        camera->backgroundColor = Engine::Color::Black();
    }
    void TearDown() override {
        host.reset();
        Engine::Debug::SetConsoleEnabled(true);
    }

    // Steps one frame and reads its pixels back (row 0 is the bottom row).
    void Frame() {
        host->Step();
        int w = 0, h = 0;
        ASSERT_TRUE(Engine::Graphics::ReadPixels(pixels, w, h));
        ASSERT_EQ(w, W);
        ASSERT_EQ(h, H);
    }

    std::unique_ptr<Engine::WindowHost> host;
    Engine::Camera* camera = nullptr;
    std::vector<Engine::Color32> pixels;
};

}  // namespace Testing
