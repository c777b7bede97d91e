#include "platform/ui/UIParticleRenderer.h"
#include "platform/effects/ParticleSystem.h"
#include "platform/render/Graphics.h"
#include "tests/platform/ui/UIFixture.h"

using namespace Engine;

namespace {

class UIParticleRendererTest : public Testing::UIFixture {
protected:
    // One particle flying up at 100 canvas units a second from the canvas centre.
    ParticleSystem* MakeEmitter() {
        RectTransform* at = Rect("confetti", root(), {0.f, 0.f}, {10.f, 10.f});
        auto* system = at->gameObject()->AddComponent<ParticleSystem>();
        system->space = ParticleSpace::UI;
        system->bursts = {ParticleBurst{0.f, 1, 1, 0.1f}};
        system->startLifetime = {10.f, 10.f};
        system->startSpeed = {100.f, 100.f};
        system->startSize = {10.f, 10.f};
        system->startRotation = {0.f, 0.f};
        system->angularVelocity = {0.f, 0.f};
        system->shape = ParticleShape::Cone;
        system->spreadAngle = 0.f;   // straight along the object's up
        system->sizeOverLifeEnd = 1.f;
        system->Play();   // from the start with these settings
        renderer = at->gameObject()->AddComponent<UIParticleRenderer>();
        return system;
    }
    // Screen pixels of a point of the renderer's draw list.
    Vector2 Pixels(const Vector3& p) const {
        const Vector4 clip = renderer->drawList().toClip * Vector4(p, 1.f);
        return (Vector2(clip.x, clip.y) / clip.w + Vector2(1.f)) * 0.5f * Vector2(1080.f, 1920.f);
    }
    UIParticleRenderer* renderer = nullptr;
};

TEST_F(UIParticleRendererTest, ParticlesMoveAndSizeInCanvasUnitsOnAScaledCanvas) {
    ParticleSystem* system = MakeEmitter();
    Step(31);
    ASSERT_EQ(system->particleCount(), 1);
    const float age = system->particles().front().age;
    const auto& quad = renderer->drawList().vertices;
    ASSERT_EQ(quad.size(), 4u);
    Vector2 centre(0.f);
    for (const UIVertex& v : quad) centre += Pixels(v.position) * 0.25f;
    // Two pixels per canvas unit on this screen: 100 units/s is 200 px/s from the centre.
    EXPECT_NEAR(centre.x, 540.f, 1.f);
    EXPECT_NEAR(centre.y, 960.f + 200.f * age, 1.f);
    EXPECT_NEAR(glm::length(Pixels(quad[0].position) - Pixels(quad[2].position)), 20.f * std::sqrt(2.f), 0.5f);
}

TEST_F(UIParticleRendererTest, NothingIsDrawnOnceTheObjectIsOff) {
    MakeEmitter();
    Step(2);
    EXPECT_EQ(Graphics::stats().uiCommands, 1);   // the canvas itself draws nothing here
    renderer->gameObject()->SetActive(false);
    Step();
    EXPECT_EQ(Graphics::stats().uiCommands, 0);
}

}  // namespace
