/*
 * Keeps a list of enabled renderers and, from one render-stage hook shared by them all, lets each
 * build and submit its own draw list. OnEnable and OnDisable maintain the list, DrawAll walks it,
 * and Draw turns the particle system's output into canvas-scaled geometry.
 */
#include "game/screens/UIParticleRenderer.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/Log.h"
#include "platform/effects/ParticleSystem.h"
#include "platform/render/Graphics.h"
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <vector>

namespace Game {

using namespace Engine;

BH_REGISTER_COMPONENT(UIParticleRenderer, (void)r)

namespace {
// Enabled renderers, in the order enabled (later ones draw on top).
std::vector<UIParticleRenderer*>& Enabled() {
    static std::vector<UIParticleRenderer*> list;
    return list;
}
}  // namespace

// Entries are raw pointers, so a destroyed renderer must leave the list or DrawAll would call
// through a dangling one. Erasing one that is already gone does nothing.
UIParticleRenderer::~UIParticleRenderer() { std::erase(Enabled(), this); }

void UIParticleRenderer::Awake() {
    m_System = GetComponent<ParticleSystem>();
    if (!m_System) Debug::LogError("UIParticleRenderer on \"" + gameObject()->name() + "\" has no ParticleSystem to draw.");
}

void UIParticleRenderer::OnEnable() {
    // A static initialiser runs once, so only the first enable of any instance adds the hook.
    static const bool installed = [] {
        FrameLoop::AddHook(FrameStage::Render, Delegate<void()>(&UIParticleRenderer::DrawAll), HookOrder::UIParticles);
        return true;
    }();
    (void)installed;
    if (std::find(Enabled().begin(), Enabled().end(), this) == Enabled().end()) Enabled().push_back(this);
}

void UIParticleRenderer::OnDisable() { std::erase(Enabled(), this); }

void UIParticleRenderer::DrawAll() {
    for (UIParticleRenderer* renderer : Enabled()) renderer->Draw();
}

void UIParticleRenderer::Draw() {
    // Cleared before the early returns, so drawList() does not keep the last frame's commands when
    // nothing is drawn.
    m_List.Clear();
    const ParticleSystem* system = m_System.Get();
    const Canvas* canvas = GetComponentInParent<Canvas>();
    if (!system || system->particleCount() == 0 || !canvas) return;
    const Canvas* root = canvas->rootCanvas();
    if (root->renderMode() != RenderMode::ScreenSpaceOverlay) return;   // particles are drawn flat, in screen pixels
    const float scale = root->scaleFactor();
    const Vector3 origin = transform()->position();
    // Applied right to left: move the emitter to zero, scale, move back, then go to clip space.
    // With scale 2 and the emitter at x 100, a particle at x 110 lands at 120.
    m_List.toClip = root->drawList().toClip * glm::translate(Matrix4x4(1.f), origin) *
                    glm::scale(Matrix4x4(1.f), Vector3(scale, scale, 1.f)) * glm::translate(Matrix4x4(1.f), -origin);
    m_List.sortingOrder = root->sortingOrder;
    system->WriteUI(m_List);
    if (!m_List.commands.empty()) Graphics::DrawUI(m_List);
}

}  // namespace Game
