/*
 * Simulates and draws a pool of short-lived particles. Play resets the clock and the burst
 * counters, then Update hands each frame's time to Advance, which moves the living particles
 * before emitting new ones through EmitOne. Emission comes from the rate, whose fractions are
 * carried over, and from bursts counted per cycle. LateUpdate draws world-space particles as
 * meshes, while WriteUI turns them into quads on request; both take colour and size from ColorOf
 * and SizeOf. Random draws come from the system's own generator, so their order decides what a
 * given seed produces.
 */
#include "platform/effects/ParticleSystem.h"
#include "platform/core/GameObject.h"
#include "platform/core/Module.h"
#include "platform/core/Time.h"
#include "platform/render/Graphics.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Primitives.h"
#include "platform/render/Texture.h"
#include "platform/render/UIDrawList.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace Engine {

namespace {

uint32_t NextSeed() {
    static uint32_t counter = 0;
    // Distinct, fixed seeds per system made in the run: repeatable, and independent of the shared
    // generator, so effects never shift the game's own random draws.
    const uint32_t seed = 0x9E3779B9u * ++counter ^ 0x2545F491u;
    // Xorshift can never leave zero, and zero also marks a generator that is not seeded yet.
    return seed ? seed : 1u;
}

// Built on the first call and shared by the systems that have no material; transparent, so the
// alpha fade from ColorOf can show.
const std::shared_ptr<Material>& DefaultMaterial() {
    static const std::shared_ptr<Material> m = [] {
        auto material = Material::Create(Color::White(), Shading::Unlit, "Default-Particle");
        material->transparent = true;
        material->doubleSided = true;
        return material;
    }();
    return m;
}

}  // namespace

ParticleSystem::ParticleSystem() = default;
ParticleSystem::~ParticleSystem() = default;

float ParticleSystem::Random01() {
    if (m_Rng == 0) m_Rng = randomSeed ? randomSeed : NextSeed();   // seeded on first use: the seed may be set after Awake
    // xorshift32: small, fast, and ours alone.
    m_Rng ^= m_Rng << 13;
    m_Rng ^= m_Rng >> 17;
    m_Rng ^= m_Rng << 5;
    // The top 24 bits fit a float exactly, so the result runs from 0 to 16777215/16777216 and
    // never reaches 1.
    return static_cast<float>(m_Rng >> 8) / static_cast<float>(1u << 24);
}

void ParticleSystem::Awake() {
    m_Particles.reserve(static_cast<size_t>(std::max(0, maxParticles)));
}

void ParticleSystem::OnEnable() {
    if (playOnAwake) Play();
}

// Restarts the timeline but not the generator: a second Play continues the random sequence instead
// of repeating the first one.
void ParticleSystem::Play() {
    Clear();
    m_Playing = true;
    m_StoppedEmitting = false;
    m_Time = 0.f;
    m_Delay = startDelay;
    m_EmitDebt = 0.f;
    m_BurstCyclesDone.assign(bursts.size(), 0);
    if (m_Particles.capacity() < static_cast<size_t>(std::max(0, maxParticles))) m_Particles.reserve(static_cast<size_t>(maxParticles));
    // Bursts at time 0 go out at once, so a system activated this frame shows this frame.
    if (m_Delay <= 0.f) Advance(0.f);
}

// While particles still live, m_Playing stays true; Advance clears it once the last one has died.
void ParticleSystem::Stop(bool clear) {
    m_StoppedEmitting = true;
    if (clear) Clear();
    if (m_Particles.empty()) m_Playing = false;
}

void ParticleSystem::Clear() { m_Particles.clear(); }

void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count; ++i) EmitOne();
}

// Adds one particle, or does nothing when the pool is full. Each random draw moves the generator
// on, so reordering the draws changes the look of a system with a fixed randomSeed.
void ParticleSystem::EmitOne() {
    if (static_cast<int>(m_Particles.size()) >= maxParticles) return;
    const Transform* t = transform();
    Vector3 dir;
    if (shape == ParticleShape::Cone) {
        // Uniform over the spherical cap around up, then turned to the object's up.
        const float cosMax = std::cos(glm::radians(std::clamp(spreadAngle, 0.f, 180.f)));
        // Equal steps in height cover equal areas of a sphere, so drawing z evenly avoids crowding
        // at the tip. At 25 degrees cosMax is about 0.906 and z lies between that and 1; at 180
        // degrees the cap is the whole sphere.
        const float z = 1.f - Random01() * (1.f - cosMax);
        const float a = Random01() * 6.2831853f;
        const float r = std::sqrt(std::max(0.f, 1.f - z * z));
        dir = t->rotation() * Vector3(r * std::cos(a), z, r * std::sin(a));
        // Dropping z shortens the direction, so it has to happen before the normalizing below, or
        // speeds would vary with the tilt.
        if (space == ParticleSpace::UI) dir = Vector3(dir.x, dir.y, 0.f);
    } else {
        const float a = Random01() * 6.2831853f;
        if (space == ParticleSpace::UI) {
            dir = Vector3(std::cos(a), std::sin(a), 0.f);
        } else {
            // The same even-height rule as the cone, here over the full range from -1 to 1.
            const float z = Random01() * 2.f - 1.f;
            const float r = std::sqrt(std::max(0.f, 1.f - z * z));
            dir = Vector3(r * std::cos(a), z, r * std::sin(a));
        }
    }
    dir = Vectors::Normalized(dir);
    Particle p;
    // The distance is drawn evenly, not by volume, so particles start denser near the origin.
    p.position = t->position() + dir * (radius * Random01());
    p.velocity = dir * Range(startSpeed);
    // Three separate declarations fix the order of the draws; as constructor arguments their order
    // would be left to the compiler.
    const float ax = Random01() * 2.f - 1.f, ay = Random01() * 2.f - 1.f, az = Random01() * 2.f - 1.f;
    p.axis = Vectors::Normalized(Vector3(ax, ay, az));
    // A draw close to zero may give no direction, and the rotation in LateUpdate needs one.
    if (glm::length(p.axis) < 0.5f) p.axis = Vectors::up;
    if (!palette.empty()) {
        // With four colours, a draw of 0.6 gives 2.4 and so index 2; the min holds the index
        // inside the list.
        const size_t i = std::min(palette.size() - 1, static_cast<size_t>(Random01() * static_cast<float>(palette.size())));
        p.color = palette[i];
    } else {
        p.color = Color::Lerp(startColor, startColor2, Random01());
    }
    p.size = Range(startSize);
    p.rotation = Range(startRotation);
    p.spin = Range(angularVelocity);
    p.age = 0.f;
    // ColorOf and SizeOf divide by the lifetime, so it must stay above zero.
    p.lifetime = std::max(1e-3f, Range(startLifetime));
    m_Particles.push_back(p);
}

// Moves the system on by dt seconds. A dt of 0 is valid and still fires the bursts that are due,
// which Play relies on.
void ParticleSystem::Advance(float dt) {
    // Living particles first: ones born this frame start at age 0.
    const float damping = std::max(0.f, 1.f - drag * dt);
    for (size_t i = 0; i < m_Particles.size();) {
        Particle& p = m_Particles[i];
        p.age += dt;
        if (p.age >= p.lifetime) {
            // The last particle fills the gap, so removal is cheap but order is lost. The index
            // stays put because the moved particle has not been stepped yet.
            p = m_Particles.back();
            m_Particles.pop_back();
            continue;
        }
        p.velocity.y -= gravity * dt;
        // With drag 2 and a step of 0.1 seconds, 0.8 of the velocity remains. The factor stops at
        // 0, so a long frame cannot reverse the motion.
        p.velocity *= damping;
        p.position += p.velocity * dt;
        p.rotation += p.spin * dt;
        ++i;
    }
    // Checked after the movement above, so particles already in flight finish even when emission
    // has ended.
    if (!m_Playing || m_StoppedEmitting) {
        if (m_Particles.empty()) m_Playing = false;
        return;
    }
    if (m_Delay > 0.f) {
        m_Delay -= dt;
        if (m_Delay > 0.f) return;
        // With 0.05 seconds of delay left and a frame of 0.08, m_Delay becomes -0.03 and emission
        // gets 0.03 seconds.
        dt = -m_Delay;   // the part of the frame after the delay
        m_Delay = 0.f;
    }
    // The burst list may change while the system plays: bursts added since Play start with none done.
    if (m_BurstCyclesDone.size() != bursts.size()) m_BurstCyclesDone.resize(bursts.size(), 0);
    float remaining = dt;
    // One pass per cycle boundary crossed, so looping bursts are never skipped.
    for (int guard = 0; guard < 64; ++guard) {
        const float cycleEnd = std::max(duration, 1e-3f);
        // A step never crosses the cycle end: with duration 1, m_Time 0.9 and 0.25 seconds to
        // spend, it takes 0.1 now and leaves 0.15 for the next cycle.
        const float step = std::min(remaining, cycleEnd - m_Time);
        m_Time += step;
        remaining -= step;
        m_EmitDebt += rateOverTime * step;
        // At 50 per second and 0.016-second frames, the first frame owes 0.8 and emits nothing;
        // the second reaches 1.6, emits one and carries 0.6. Debt is paid even when the pool is
        // full, so refused particles are not made up later.
        while (m_EmitDebt >= 1.f) {
            EmitOne();
            m_EmitDebt -= 1.f;
        }
        for (size_t b = 0; b < bursts.size(); ++b) {
            const ParticleBurst& burst = bursts[b];
            int& done = m_BurstCyclesDone[b];
            // A burst at 0.2 with 3 cycles and interval 0.1 is due at 0.2, 0.3 and 0.4. The loop
            // catches up on several after a long step, and the small tolerance absorbs float
            // rounding.
            while (done < burst.cycles && burst.time + static_cast<float>(done) * burst.interval <= m_Time + 1e-6f) {
                Emit(burst.count);
                ++done;
            }
        }
        if (m_Time < cycleEnd - 1e-6f) break;
        if (!loop) {
            // Only emission ends here; m_Playing waits for the living particles.
            m_StoppedEmitting = true;
            break;
        }
        m_Time = 0.f;
        std::fill(m_BurstCyclesDone.begin(), m_BurstCyclesDone.end(), 0);
        // With time remaining, the next pass fires these bursts itself. Without it no pass
        // follows, so they would appear a frame late.
        if (remaining <= 0.f) {
            // Bursts at the very start of the next cycle belong to it: go out now.
            for (size_t b = 0; b < bursts.size(); ++b)
                while (m_BurstCyclesDone[b] < bursts[b].cycles && bursts[b].time + static_cast<float>(m_BurstCyclesDone[b]) * bursts[b].interval <= 1e-6f) {
                    Emit(bursts[b].count);
                    // Counting them here keeps the next Advance from firing them again.
                    ++m_BurstCyclesDone[b];
                }
            break;
        }
    }
}

// Particles from a direct Emit keep moving even if the system was never played.
void ParticleSystem::Update() {
    if (!m_Playing && m_Particles.empty()) return;
    Advance(Time::deltaTime());
}

Color ParticleSystem::ColorOf(const Particle& p) const {
    const float t = std::clamp(p.age / p.lifetime, 0.f, 1.f);
    return p.color * Color::Lerp(colorOverLifeStart, colorOverLifeEnd, t);
}

float ParticleSystem::SizeOf(const Particle& p) const {
    const float t = std::clamp(p.age / p.lifetime, 0.f, 1.f);
    return p.size * (sizeOverLifeStart + (sizeOverLifeEnd - sizeOverLifeStart) * t);
}

void ParticleSystem::LateUpdate() {
    if (space != ParticleSpace::World || m_Particles.empty()) return;
    const Mesh& drawn = mesh ? *mesh : *Primitives::GetMesh(PrimitiveType::Cube);
    const Material& look = material ? *material : *DefaultMaterial();
    for (const Particle& p : m_Particles) {
        // Each call multiplies on the right, so the mesh is scaled first, then turned about its
        // own centre, then moved into place.
        Matrix4x4 model = glm::translate(Matrix4x4(1.f), p.position);
        model = glm::rotate(model, glm::radians(p.rotation), p.axis);
        model = glm::scale(model, Vector3(SizeOf(p)));
        Graphics::DrawMesh(drawn, look, model, ColorOf(p));
    }
}

// The list may already hold other geometry, so indices start from its current vertex count and the
// command covers only what is added here.
void ParticleSystem::WriteUI(UIDrawList& list) const {
    if (m_Particles.empty()) return;
    UIDrawCommand command;
    command.texture = texture.get();
    command.firstIndex = static_cast<uint32_t>(list.indices.size());
    for (const Particle& p : m_Particles) {
        const float half = SizeOf(p) * 0.5f;
        const float a = glm::radians(p.rotation);
        // v is u turned a quarter: with no rotation and half 2, u is (2, 0) and v is (0, 2),
        // putting the corners 2 units from the centre on each axis.
        const Vector2 u(std::cos(a) * half, std::sin(a) * half), v(-u.y, u.x);
        const Vector2 c(p.position.x, p.position.y);
        const Color32 color = ColorOf(p).To32();
        const auto base = static_cast<uint32_t>(list.vertices.size());
        list.vertices.push_back({Vector3(c - u - v, 0.f), {0.f, 0.f}, color});
        list.vertices.push_back({Vector3(c - u + v, 0.f), {0.f, 1.f}, color});
        list.vertices.push_back({Vector3(c + u + v, 0.f), {1.f, 1.f}, color});
        list.vertices.push_back({Vector3(c + u - v, 0.f), {1.f, 0.f}, color});
        // Two triangles share the diagonal from the first corner to the third.
        list.indices.insert(list.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    command.indexCount = static_cast<uint32_t>(list.indices.size()) - command.firstIndex;
    list.commands.push_back(command);
}

// Only settings are listed, not running state such as m_Time. The strings are the field names, so
// renaming one breaks its match with stored data.
void ParticleSystem::RegisterType() {
    ComponentRegistry::Register<ParticleSystem>("ParticleSystem")
        .Field("duration", &ParticleSystem::duration)
        .Field("loop", &ParticleSystem::loop)
        .Field("playOnAwake", &ParticleSystem::playOnAwake)
        .Field("startDelay", &ParticleSystem::startDelay)
        .Field("rateOverTime", &ParticleSystem::rateOverTime)
        .Field("bursts", &ParticleSystem::bursts)
        .Field("maxParticles", &ParticleSystem::maxParticles)
        .Field("startLifetime", &ParticleSystem::startLifetime)
        .Field("startSpeed", &ParticleSystem::startSpeed)
        .Field("startSize", &ParticleSystem::startSize)
        .Field("startRotation", &ParticleSystem::startRotation)
        .Field("angularVelocity", &ParticleSystem::angularVelocity)
        .Field("startColor", &ParticleSystem::startColor)
        .Field("startColor2", &ParticleSystem::startColor2)
        .Field("palette", &ParticleSystem::palette)
        .Field("shape", &ParticleSystem::shape)
        .Field("spreadAngle", &ParticleSystem::spreadAngle)
        .Field("radius", &ParticleSystem::radius)
        .Field("gravity", &ParticleSystem::gravity)
        .Field("drag", &ParticleSystem::drag)
        .Field("colorOverLifeStart", &ParticleSystem::colorOverLifeStart)
        .Field("colorOverLifeEnd", &ParticleSystem::colorOverLifeEnd)
        .Field("sizeOverLifeStart", &ParticleSystem::sizeOverLifeStart)
        .Field("sizeOverLifeEnd", &ParticleSystem::sizeOverLifeEnd)
        .Field("space", &ParticleSystem::space)
        .Field("mesh", &ParticleSystem::mesh)
        .Field("material", &ParticleSystem::material)
        .Field("texture", &ParticleSystem::texture)
        .Field("randomSeed", &ParticleSystem::randomSeed);
}

// The description is built once, on the first call; the type is registered only when the setup
// callback runs.
const Module& EffectsModule() {
    static const Module m{"effects", {"core", "render"}, "the ParticleSystem component",
                          [](ModuleSetup&) { ParticleSystem::RegisterType(); }};
    return m;
}

}  // namespace Engine

