/*
 * Has the particle system write into a private draw list, scales the result about the emitter, and
 * appends it to the canvas's list with indices shifted to match.
 */
#include "platform/ui/UIParticleRenderer.h"

#include "platform/core/Log.h"
#include "platform/effects/ParticleSystem.h"
#include "platform/ui/Canvas.h"

#include <cmath>

namespace Engine {

void UIParticleRenderer::Awake() {
    m_System = GetComponent<ParticleSystem>();
    if (!m_System) Debug::LogError("UIParticleRenderer on \"" + gameObject()->name() + "\" has no ParticleSystem to draw.");
}

bool UIParticleRenderer::WriteDrawList(UIDrawList& list, float alpha) {
    // Cleared before the early returns, so drawList() holds no old particles when nothing is
    // drawn.
    m_List.Clear();
    const ParticleSystem* system = m_System.Get();
    const Canvas* root = canvas();
    if (!system || system->particleCount() == 0 || !root) return true;
    if (root->renderMode() != RenderMode::ScreenSpaceOverlay) return true;   // particles are drawn flat, in screen pixels
    m_List.toClip = list.toClip;
    system->WriteUI(m_List);

    // Canvas units about the emitter into the canvas's pixels, faded with the groups above.
    const float scale = root->scaleFactor();
    const Vector3 origin = transform()->position();
    // Both offsets are taken before anything is appended. With 100 vertices already in the list,
    // particle index 3 becomes 103.
    const auto base = static_cast<uint32_t>(list.vertices.size());
    const auto firstIndex = static_cast<uint32_t>(list.indices.size());
    for (UIVertex& v : m_List.vertices) {
        // With the emitter at x = 300 and a scale of 2, a particle at 310 moves to 320.
        v.position = Vector3(origin.x + (v.position.x - origin.x) * scale, origin.y + (v.position.y - origin.y) * scale, v.position.z);
        v.color.a = static_cast<uint8_t>(std::lround(static_cast<float>(v.color.a) * alpha));
        list.vertices.push_back(v);
    }
    for (const uint32_t i : m_List.indices) list.indices.push_back(base + i);
    // Copied by value, so the private list's commands keep their own offsets.
    for (UIDrawCommand command : m_List.commands) {
        command.firstIndex += firstIndex;
        list.commands.push_back(command);
    }
    return true;
}

}  // namespace Engine
