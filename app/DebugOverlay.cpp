/*
 * Registers three debug pages, hides the object that hosts them, and hooks a key check into the
 * input stage that flips the host's active state. That state is the sole record of visibility
 * here, and shown reads it back.
 */
#include "app/DebugOverlay.h"

#include "framework/debug/DebugConsole.h"
#include "framework/debug/DebugStats.h"
#include "framework/debug/DebugSystem.h"
#include "framework/debug/DebugTools.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/GameObject.h"
#include "platform/input/Input.h"

namespace App {

using Framework::DebugSystem;

DebugOverlay::DebugOverlay() {
    DebugSystem::Add<Framework::DebugConsole>("Console");
    DebugSystem::Add<Framework::DebugStats>("Stats");
    DebugSystem::Add<Framework::DebugTools>("Tools");
    DebugSystem::instance()->gameObject()->SetActive(false);
    m_Hook = Engine::FrameLoop::AddHook(Engine::FrameStage::Input, Engine::Delegate<void()>(&DebugOverlay::WatchKey), Engine::HookOrder::OverlayKey);
}

// Only the hook goes; the pages and their host are left in DebugSystem.
DebugOverlay::~DebugOverlay() { Engine::FrameLoop::RemoveHook(m_Hook); }

bool DebugOverlay::shown() {
    // hasInstance comes first so that asking while there is no overlay gives false.
    return DebugSystem::hasInstance() && DebugSystem::instance()->gameObject()->activeSelf();
}

void DebugOverlay::WatchKey() {
    if (!Engine::Input::GetKeyDown(Engine::KeyCode::F1)) return;
    Engine::GameObject* host = DebugSystem::instance()->gameObject();
    host->SetActive(!host->activeSelf());
}

}  // namespace App
