/*
 * Runs particle systems through simulated frames and checks what they emit, how particles move and
 * die, how they are drawn, and how bursts are read from JSON. Most tests get a system from a
 * fixture helper, set its fields, start it with Play or Emit, advance the clock and then count
 * particles. The helper also leaves the new object in a fixture member, which its next call
 * overwrites. Sample times lie between scheduled events, so a count does not hang on the exact
 * frame in which a burst goes out.
 */
#include "platform/assets/FieldJson.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/effects/ParticleSystem.h"
#include "platform/render/Camera.h"
#include "platform/render/Graphics.h"
#include "platform/render/UIDrawList.h"
#include "platform/render/null/NullBackend.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/EngineTest.h"

using namespace Engine;

namespace {

class ParticleSystemTest : public Testing::EngineTest {
protected:
    // A system that does nothing until configured, on a fresh object.
    ParticleSystem* Make(bool playOnAwake = false) {
        GameObject* go = GameObject::Create("fx");
        object = go;
        // The object is inactive while the fields are set, because activation is what starts a
        // system that plays on awake; otherwise it could start with its defaults.
        go->SetActive(false);
        ParticleSystem* ps = go->AddComponent<ParticleSystem>();
        ps->playOnAwake = playOnAwake;
        // Ten seconds outlast the runs in these tests, so unless a test sets a shorter life the
        // count equals all that was emitted.
        ps->startLifetime = {10.f, 10.f};
        go->SetActive(true);
        return ps;
    }
    // The object of the latest Make, for tests that move or destroy it.
    GameObject* object = nullptr;
};

TEST_F(ParticleSystemTest, RestartsWhenItsObjectIsActivated) {
    GameObject* go = GameObject::Create("fireworks");
    go->SetActive(false);
    ParticleSystem* ps = go->AddComponent<ParticleSystem>();
    // A burst is its time, its count, its number of cycles and the interval between them.
    ps->bursts = {{0.f, 20, 1, 0.f}, {0.5f, 5, 1, 0.f}};
    ps->startLifetime = {2.f, 2.f};
    EXPECT_EQ(ps->particleCount(), 0) << "nothing before the object is active";
    go->SetActive(true);
    EXPECT_EQ(ps->particleCount(), 20) << "the time-0 burst goes out on activation";
    RunFor(0.75f);
    EXPECT_EQ(ps->particleCount(), 25);
    go->SetActive(false);
    Step(3);
    go->SetActive(true);
    EXPECT_EQ(ps->particleCount(), 20) << "old particles gone, the first burst again";
    // An age of 0 shows that the burst went out during SetActive itself, before any frame had run.
    for (const auto& p : ps->particles()) EXPECT_EQ(p.age, 0.f);
    EXPECT_EQ(ps->time(), 0.f);
    RunFor(0.6f);
    EXPECT_EQ(ps->particleCount(), 25) << "later bursts come again too";
}

// The burst fires 5 particles at 0.2, 0.3 and 0.4 s, so 0.25 s sees one cycle and 0.45 s all
// three. A rate of 10 gives 5 particles in half a second and stops at 10, as the default duration
// is one second.
TEST_F(ParticleSystemTest, BurstCyclesAndRateEmitOnSchedule) {
    struct Case {
        float rate;
        ParticleBurst burst;
        float after;
        int expected;
    } cases[] = {
        {0.f, {0.2f, 5, 3, 0.1f}, 0.15f, 0},
        {0.f, {0.2f, 5, 3, 0.1f}, 0.25f, 5},
        {0.f, {0.2f, 5, 3, 0.1f}, 0.45f, 15},
        {0.f, {0.2f, 5, 3, 0.1f}, 0.95f, 15},   // three cycles only
        {10.f, {0.f, 0, 0, 0.f}, 0.5f, 5},
        {10.f, {0.f, 0, 0, 0.f}, 3.0f, 10},     // one second of emission, then it stops
    };
    for (const Case& c : cases) {
        ParticleSystem* ps = Make();
        ps->rateOverTime = c.rate;
        ps->bursts = {c.burst};
        ps->Play();
        RunFor(c.after);
        EXPECT_EQ(ps->particleCount(), c.expected) << "rate " << c.rate << " after " << c.after;
        GameObject::DestroyImmediate(object);
    }
}

TEST_F(ParticleSystemTest, LoopingRepeatsBurstsEveryCycle) {
    ParticleSystem* ps = Make();
    ps->loop = true;
    ps->duration = 0.5f;
    ps->bursts = {{0.f, 4, 1, 0.f}, {0.25f, 1, 1, 0.f}};
    ps->Play();
    EXPECT_EQ(ps->particleCount(), 4);
    RunFor(1.1f);   // cycles start at 0, 0.5, 1.0
    // Three cycle starts give 12, and the bursts at 0.25 and 0.75 s give one each; the one due at
    // 1.25 s has not come yet.
    EXPECT_EQ(ps->particleCount(), 4 * 3 + 2);
    EXPECT_TRUE(ps->isEmitting());
}

TEST_F(ParticleSystemTest, PoolCapAndLifetime) {
    ParticleSystem* ps = Make();
    ps->maxParticles = 50;
    ps->duration = 0.3f;
    ps->startLifetime = {0.5f, 0.5f};
    ps->bursts = {{0.f, 80, 1, 0.f}};
    ps->Play();
    // The burst asks for 80 and the cap lets 50 through. The other 30 are not held back for later:
    // once the 50 have expired, the count is 0.
    EXPECT_EQ(ps->particleCount(), 50);
    RunFor(0.4f);
    EXPECT_EQ(ps->particleCount(), 50);
    // Emission ended at 0.3 s, but the system is alive while particles remain, here until 0.5 s.
    EXPECT_TRUE(ps->isAlive());
    RunFor(0.2f);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isAlive()) << "done once the last particle is gone";
    ps->Emit(3);
    EXPECT_EQ(ps->particleCount(), 3) << "Emit works whatever the state";
}

TEST_F(ParticleSystemTest, MotionColourAndSizeOverLife) {
    ParticleSystem* ps = Make();
    ps->startSpeed = {0.f, 0.f};
    ps->gravity = 10.f;
    ps->startLifetime = {2.f, 2.f};
    // Both start colours are alike, so the tint does not depend on the generator.
    ps->startColor = ps->startColor2 = Color(1.f, 0.5f, 0.f, 1.f);
    ps->colorOverLifeStart = Color(1, 1, 1, 1);
    ps->colorOverLifeEnd = Color(1, 1, 1, 0);
    ps->startSize = {2.f, 2.f};
    ps->sizeOverLifeStart = 1.f;
    ps->sizeOverLifeEnd = 0.f;
    ps->Emit(1);
    RunFor(1.f);
    // After 1 s of a 2 s life everything is halfway: size 2 * 0.5 = 1, alpha 1 * 0.5, while green
    // stays at the start colour's 0.5. Positive gravity pulls down, giving -10 for speed and -5
    // for height; the wide tolerance leaves room for frame steps of 1/60 s, which can be off by
    // about 0.08.
    const auto& p = ps->particles().at(0);
    EXPECT_NEAR(p.velocity.y, -10.f, 1e-3f);
    EXPECT_NEAR(p.position.y, -5.f, 0.1f) << "falls half g t²";
    const Color c = ps->ColorOf(p);
    EXPECT_NEAR(c.g, 0.5f, 1e-4f);
    EXPECT_NEAR(c.a, 0.5f, 1e-3f);
    EXPECT_NEAR(ps->SizeOf(p), 1.f, 1e-3f);
}

TEST_F(ParticleSystemTest, ConeKeepsDirectionsWithinTheSpreadAroundUp) {
    ParticleSystem* ps = Make();
    ps->shape = ParticleShape::Cone;
    ps->spreadAngle = 20.f;
    object->transform()->SetEulerAngles({0, 0, -90});   // up turned to +x
    ps->Emit(200);
    float widest = 0.f;
    for (const auto& p : ps->particles()) widest = std::max(widest, Vectors::Angle(p.velocity, Vectors::right));
    EXPECT_LE(widest, 20.01f);
    // Without this lower bound, particles that all flew straight along the axis would pass too.
    EXPECT_GT(widest, 12.f) << "spread over the cone, not a line";
}

TEST_F(ParticleSystemTest, SameSeedSameParticlesAndTheSharedGeneratorIsUntouched) {
    // Builds a fresh system for each seed, copies the velocities out and only then destroys the
    // object that owns them.
    auto velocities = [&](uint32_t seed) {
        ParticleSystem* ps = Make();
        ps->randomSeed = seed;
        ps->Emit(5);
        std::vector<Vector3> v;
        for (const auto& p : ps->particles()) v.push_back(p.velocity);
        GameObject::DestroyImmediate(object);
        return v;
    };
    Random::InitState(5);
    // The value the shared generator gives right after seeding. It is seeded again below, so a
    // single draw made by the effects would shift the sequence and change the last check.
    const float expected = Random::value();
    Random::InitState(5);
    const auto a = velocities(7);
    EXPECT_EQ(a, velocities(7));
    EXPECT_NE(a, velocities(8));
    EXPECT_EQ(Random::value(), expected) << "effects draw from their own generator";
}

TEST_F(ParticleSystemTest, WorldParticlesAreDrawnInOneBatchAndUIParticlesBecomeQuads) {
    Graphics::SetBackend(std::make_unique<NullBackend>(NullBackend::Options{.countScene = true}));
    GameObject::Create("cam")->AddComponent<Camera>();
    ParticleSystem* ps = Make();
    object->transform()->SetPosition({0, 0, 20});   // in front of the camera
    ps->Emit(30);
    Step();
    EXPECT_EQ(Graphics::stats().instances, 30);
    EXPECT_EQ(Graphics::stats().drawCalls, 1);

    // The system is switched while its 30 particles are alive; the same ones leave the scene's
    // batch and become quads.
    ps->space = ParticleSpace::UI;
    Step();
    EXPECT_EQ(Graphics::stats().instances, 0) << "UI particles are the canvas's to draw";
    UIDrawList list;
    list.indices = {0, 0, 0};   // something already in the list
    ps->WriteUI(list);
    ASSERT_EQ(list.commands.size(), 1u);
    // The command must start after the 3 indices already there. Each particle adds 4 vertices and
    // 6 indices, two triangles.
    EXPECT_EQ(list.commands[0].firstIndex, 3u);
    EXPECT_EQ(list.commands[0].indexCount, 30u * 6u);
    EXPECT_EQ(list.vertices.size(), 30u * 4u);
    // The backend is shared by the whole process, so it is taken out again before the next test.
    Graphics::SetBackend(nullptr);
}

TEST_F(ParticleSystemTest, PlayingFramesAllocateNothing) {
    GameObject::Create("cam")->AddComponent<Camera>();
    ParticleSystem* ps = Make();
    ps->loop = true;
    ps->maxParticles = 200;
    ps->rateOverTime = 100.f;
    ps->startLifetime = {0.5f, 1.f};
    ps->bursts = {{0.f, 300, 1, 0.f}};   // fills the pool at each cycle's start
    ps->Play();
    RunFor(1.5f);   // the renderer's lists reach their size
    // Counting starts only after the warm-up, since the first frames may grow lists. The counted
    // second, 1.5 to 2.5 s, includes the cycle start at 2 s, where the burst asks for more than
    // the pool holds.
    Testing::AllocationCounter counter;
    RunFor(1.f);
    EXPECT_EQ(counter.count(), 0u);
    // Guards against passing because nothing was playing.
    EXPECT_GT(ps->particleCount(), 50);
}

TEST_F(ParticleSystemTest, BurstsChangedWhilePlayingAreSafeAndKeepTheirSchedule) {
    ParticleSystem* ps = Make();
    ps->duration = 1.f;
    ps->bursts = {{0.f, 3, 1, 0.f}};
    ps->Play();
    EXPECT_EQ(ps->particleCount(), 3);
    // More bursts than at Play: the new ones go out when their time comes, the old one not again.
    ps->bursts = {{0.f, 3, 1, 0.f}, {0.2f, 4, 2, 0.1f}, {0.05f, 2, 1, 0.f}};
    RunFor(0.25f);
    // At 0.25 s the bursts due at 0.05 and 0.2 s are out, although the list does not hold them in
    // time order. The second cycle follows at 0.3 s.
    EXPECT_EQ(ps->particleCount(), 3 + 4 + 2);
    RunFor(0.1f);
    EXPECT_EQ(ps->particleCount(), 3 + 4 + 2 + 4) << "the second cycle of the added burst";
    ps->bursts.clear();   // fewer than before
    RunFor(0.2f);
    EXPECT_EQ(ps->particleCount(), 13);
    // The clock stands at about 0.55 s, so this burst is still ahead. It takes the first place in
    // the list, where an earlier burst has already fired, and must go out all the same.
    ps->bursts = {{0.9f, 1, 1, 0.f}};
    RunFor(0.5f);
    EXPECT_EQ(ps->particleCount(), 14);
}

TEST_F(ParticleSystemTest, BurstsAreReadFromTemplateFieldsAndWrittenBack) {
    const ComponentType* type = ComponentRegistry::Find("ParticleSystem");
    ASSERT_NE(type, nullptr);
    const FieldInfo* field = type->FindField("bursts");
    ASSERT_NE(field, nullptr);
    ParticleSystem* ps = Make();

    const JsonReader doc = JsonReader::Parse(R"({"bursts": [[0, 30], [0.5, 5, 3, 0.25]]})", "fx.json");
    // Goes the way a template does: the JSON becomes a field value, which the registered setter
    // puts into the component.
    field->set(*ps, FieldJson::Read(doc["bursts"], *field, nullptr));
    ASSERT_EQ(ps->bursts.size(), 2u);
    EXPECT_EQ(ps->bursts[0].time, 0.f);
    EXPECT_EQ(ps->bursts[0].count, 30);
    EXPECT_EQ(ps->bursts[0].cycles, 1) << "missing entries keep their defaults";
    EXPECT_FLOAT_EQ(ps->bursts[1].time, 0.5f);
    EXPECT_EQ(ps->bursts[1].count, 5);
    EXPECT_EQ(ps->bursts[1].cycles, 3);
    EXPECT_FLOAT_EQ(ps->bursts[1].interval, 0.25f);

    // Written back in the same form, it reads to the same bursts.
    const JsonReader written = JsonReader::Parse(FieldJson::Write(field->get(*ps)), "out.json");
    ParticleSystem* copy = Make();
    field->set(*copy, FieldJson::Read(written, *field, nullptr));
    ASSERT_EQ(copy->bursts.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(copy->bursts[i].time, ps->bursts[i].time);
        EXPECT_EQ(copy->bursts[i].count, ps->bursts[i].count);
        EXPECT_EQ(copy->bursts[i].cycles, ps->bursts[i].cycles);
        EXPECT_EQ(copy->bursts[i].interval, ps->bursts[i].interval);
    }

    // A bare number for a burst, an array where a number belongs, and an object in place of a
    // number. All three are well-formed JSON, so parsing succeeds and the error comes from reading
    // the field.
    for (const char* bad : {R"({"bursts": [5]})", R"({"bursts": [[0, [1]]]})", R"({"bursts": [[{"count": 1}]]})"}) {
        const JsonReader b = JsonReader::Parse(bad, "fx.json");
        EXPECT_THROW(FieldJson::Read(b["bursts"], *field, nullptr), AssetError) << bad;
    }
}

}  // namespace
