// The UI root of these tests: a 1080 × 1920 screen and a UISystem canvas of 540 × 960 units.
#pragma once

#include "framework/ui/UISystem.h"
#include "platform/core/GameObject.h"
#include "platform/host/HeadlessHost.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/ui/RectTransform.h"

#include <memory>

namespace Testing {

// Replaces `host` with a portrait phone screen stepping frames of `frameTime` seconds and makes
// the UI root on it.
inline Engine::GameObject* MakeUIRoot(std::unique_ptr<Engine::HeadlessHost>& host, float frameTime = 1.f / 60.f) {
    using namespace Engine;
    host.reset();
    HeadlessHost::Options o;
    o.width = 1080;
    o.height = 1920;
    o.fixedDeltaTime = frameTime;
    host = std::make_unique<HeadlessHost>(o);
    GameObject* ui = GameObject::CreateWith<RectTransform>("UI");
    ui->AddComponent<Canvas>();
    ui->AddComponent<CanvasScaler>();
    ui->AddComponent<GraphicRaycaster>();
    ui->AddComponent<EventSystem>();
    ui->AddComponent<Framework::UISystem>();
    Framework::UISystem::Init(RenderMode::ScreenSpaceOverlay, nullptr, CanvasScaler::ScaleMode::ScaleWithScreenSize, {540.f, 960.f});
    return ui;
}

}  // namespace Testing
