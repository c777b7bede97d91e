// Bursts and streams of short-lived particles: fireworks, sparks, confetti. Particles live in a
// dense pool sized once (maxParticles), so a playing system allocates nothing per frame.
// World space: each particle is a small mesh drawn by the renderer (batched).
// UI space: particles are quads written into a UIDrawList that the UI toolkit draws.
// Positions are in the object's world space (for an object on a canvas: canvas units). The system
// restarts from the beginning each time its object is activated or it is enabled (playOnAwake).
#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/EnumNames.h"
#include "platform/math/Color.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Engine {

class Material;
class Mesh;
class Texture;
struct UIDrawList;
struct Module;

enum class ParticleSpace { World, UI };
BH_ENUM_NAMES(ParticleSpace, "World", "UI")
enum class ParticleShape {
    Sphere,     // every direction
    Cone,       // around the object's up (+y), within spreadAngle
};
BH_ENUM_NAMES(ParticleShape, "Sphere", "Cone")

// `count` particles at `time` seconds into each cycle of the system, repeated `cycles` times `interval` apart.
struct ParticleBurst {
    float time = 0.f;
    int count = 30;
    int cycles = 1;
    float interval = 0.1f;
};

class ParticleSystem : public Behaviour {
public:
    ParticleSystem();
    ~ParticleSystem() override;

    // --- Timing ----------------------------------------------------------------------------
    float duration = 1.f;                 // seconds of one cycle
    bool loop = false;                    // start a new cycle when one ends
    bool playOnAwake = true;              // play from the start whenever enabled or activated
    float startDelay = 0.f;

    // --- Emission --------------------------------------------------------------------------
    float rateOverTime = 0.f;             // particles per second while emitting
    std::vector<ParticleBurst> bursts;
    int maxParticles = 300;               // the pool; further particles are not emitted

    // --- Start values (each drawn between min and max) ------------------------------------------
    Vector2 startLifetime{1.f, 1.5f};     // seconds
    Vector2 startSpeed{4.f, 6.f};         // units per second
    Vector2 startSize{0.2f, 0.3f};        // units (world) or canvas units (UI)
    Vector2 startRotation{0.f, 360.f};    // degrees
    Vector2 angularVelocity{-180.f, 180.f};   // degrees per second
    Color startColor = Color::White();
    Color startColor2 = Color::White();   // a random mix of the two
    std::vector<Color> palette;           // when not empty: each particle takes one of these instead

    // --- Shape and motion ------------------------------------------------------------------
    ParticleShape shape = ParticleShape::Sphere;
    float spreadAngle = 25.f;             // cone half-angle, degrees
    float radius = 0.f;                   // emitted from within this distance of the origin
    float gravity = 0.f;                  // units per second² toward -y
    float drag = 0.f;                     // share of the speed lost per second

    // --- Over the particle's life (start → end, multiplied into the start values) ----------------
    Color colorOverLifeStart = Color::White();
    Color colorOverLifeEnd{1.f, 1.f, 1.f, 0.f};
    float sizeOverLifeStart = 1.f;
    float sizeOverLifeEnd = 0.3f;

    // --- Drawing ---------------------------------------------------------------------------
    ParticleSpace space = ParticleSpace::World;
    std::shared_ptr<Mesh> mesh;           // world: nullptr draws small cubes
    std::shared_ptr<Material> material;   // world: nullptr draws unlit, fading colour
    std::shared_ptr<Texture> texture;     // UI: nullptr draws plain quads
    uint32_t randomSeed = 0;              // 0: a seed of its own per system, fixed for the run; read at the first draw

    // --- Control ---------------------------------------------------------------------------
    void Play();                          // from the start (clears living particles)
    void Stop(bool clear = false);        // no more emission; living particles finish unless cleared
    void Clear();
    void Emit(int count);                 // now, whatever the emission settings
    bool isPlaying() const { return m_Playing; }
    bool isEmitting() const { return m_Playing && !m_StoppedEmitting; }
    bool isAlive() const { return isPlaying() || !m_Particles.empty(); }
    int particleCount() const { return static_cast<int>(m_Particles.size()); }
    float time() const { return m_Time; }   // seconds into the current cycle

    // --- Reading particles -------------------------------------------------------------------
    struct Particle {
        Vector3 position;
        Vector3 velocity;
        Vector3 axis;                      // of the tumble (world space)
        Color color;                       // start colour
        float size;                        // start size
        float rotation, spin;              // degrees, degrees per second
        float age, lifetime;
    };
    const std::vector<Particle>& particles() const { return m_Particles; }   // dense, no order
    Color ColorOf(const Particle& p) const;
    float SizeOf(const Particle& p) const;

    // --- UI space --------------------------------------------------------------------------
    // Appends one quad per particle (x, y of its position; z ignored) and one draw command.
    void WriteUI(UIDrawList& list) const;

    // --- Templates -------------------------------------------------------------------------
    static void RegisterType();           // its serialized fields; EffectsModule calls it at start-up

protected:
    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void LateUpdate() override;

private:
    void EmitOne();
    float Random01();
    float Range(const Vector2& minMax) { return minMax.x + (minMax.y - minMax.x) * Random01(); }
    void Advance(float dt);

    std::vector<Particle> m_Particles;     // living ones, dense
    uint32_t m_Rng = 0;                    // 0: not seeded yet
    float m_Time = 0.f;                    // into the cycle
    float m_Delay = 0.f;                   // start delay left
    float m_EmitDebt = 0.f;                // fractional particles owed by the rate
    std::vector<int> m_BurstCyclesDone;    // per burst, this cycle
    bool m_Playing = false;
    bool m_StoppedEmitting = false;
};

// Bursts are stored as lists [time, count, cycles, interval].
template <>
struct FieldTraits<ParticleBurst> {
    static FieldValue To(const ParticleBurst& b) {
        return {FieldList{{static_cast<double>(b.time)}, {static_cast<int64_t>(b.count)}, {static_cast<int64_t>(b.cycles)},
                          {static_cast<double>(b.interval)}}};
    }
    static void From(const FieldValue& f, ParticleBurst& b) {
        if (!f.Is<FieldList>()) return;
        const auto& l = f.As<FieldList>();
        if (l.size() > 0) FieldTraits<float>::From(l[0], b.time);
        if (l.size() > 1) FieldTraits<int>::From(l[1], b.count);
        if (l.size() > 2) FieldTraits<int>::From(l[2], b.cycles);
        if (l.size() > 3) FieldTraits<float>::From(l[3], b.interval);
    }
};

// Registers the ParticleSystem component (platform/host/Engine.h).
const Module& EffectsModule();

}  // namespace Engine
