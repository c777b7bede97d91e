/*
 * Plays effects from a bundle of two templates and checks how EffectSystem pools them. Play hands
 * out an active copy of the named template, Stop hides it under the system's own transform and
 * returns it to the pool of its name, and Clear destroys used and free copies alike. Pools are
 * shared through the one EffectSystem instance, so the fixture empties them after each test.
 */
#include "tests/framework/content/ContentFixture.h"

#include "framework/content/EffectSystem.h"

using namespace Testing;
using Framework::EffectObject;
using Framework::EffectSystem;
using B = Engine::AssetBundleManifest::Bundle;

namespace {

class EffectSystemTest : public ContentTest {
protected:
    void SetUp() override {
        ContentTest::SetUp();
        PutBundle("fx/effects.bundle", {{"fx/boom", "fx/boom.json", "template", Template("boom")},
                                        {"fx/spark", "fx/spark.json", "template", Template("spark")}});
        PutManifest({B{"fx/effects.bundle", {}, {}}});
        Framework::AssetSystem::Init(kAssetURL, kManifest);
        EffectSystem::Init("fx/effects.bundle");
    }
    void TearDown() override {
        // Effects are destroyed first, while the AssetSystem that supplied their templates is
        // still set up; the base TearDown clears it.
        EffectSystem::Clear();
        ContentTest::TearDown();
    }
    static Engine::Transform* Home() { return EffectSystem::instance()->transform(); }
};

TEST_F(EffectSystemTest, EachNameHasItsOwnPoolOfCopiesOfItsTemplate) {
    EffectObject* a = EffectSystem::Play("boom");
    EffectObject* b = EffectSystem::Play("boom");
    EffectObject* s = EffectSystem::Play("spark");
    ASSERT_TRUE(a && b && s);
    EXPECT_NE(a, b);
    EXPECT_EQ(a->name(), "boom");
    EXPECT_EQ(s->name(), "spark");
    EXPECT_NE(a->transform()->Find("child"), nullptr) << "a copy of the template";
    EXPECT_TRUE(a->gameObject()->activeSelf());
    // Three effects are out, but pools are counted by name: boom and spark.
    EXPECT_EQ(EffectSystem::instance()->poolCount(), 2u);

    EffectSystem::Stop(a);
    // The first spark is still in use and the free object is a boom, so a new spark has to be
    // made.
    EXPECT_EQ(EffectSystem::Play("spark") == a, false) << "another name's pool";
    EXPECT_EQ(EffectSystem::Play("boom"), a) << "the one given back";
    EXPECT_EQ(Errors(), 0);
}

TEST_F(EffectSystemTest, StopHidesTheEffectUnderTheEffectSystemWhereverItWas) {
    EffectObject* e = EffectSystem::Play("boom");
    Engine::GameObject* elsewhere = Engine::GameObject::Create("elsewhere");
    elsewhere->transform()->SetPosition({5, 0, 0});
    // False keeps the local position, so the effect moves to where its new parent stands.
    e->transform()->SetParent(elsewhere->transform(), false);
    EffectSystem::Stop(e);
    EXPECT_EQ(e->transform()->parent(), Home());
    EXPECT_FALSE(e->gameObject()->activeSelf());
    EXPECT_EQ(e->transform()->localPosition(), Engine::Vector3(0, 0, 0)) << "its world position is not kept";
}

TEST_F(EffectSystemTest, ClearDestroysEveryEffectAndTheNextPlayMakesNewOnes) {
    // A Ref turns false once its object is destroyed, so it can be tested after Clear where a raw
    // pointer could not.
    Engine::Ref<Engine::GameObject> inUse = EffectSystem::Play("boom")->gameObject();
    EffectObject* back = EffectSystem::Play("boom");
    Engine::Ref<Engine::GameObject> available = back->gameObject();
    EffectSystem::Stop(back);
    EffectSystem::Clear();
    // The check comes a frame later, giving the destruction time to take effect.
    Step();
    EXPECT_FALSE(inUse);
    EXPECT_FALSE(available);
    EXPECT_EQ(EffectSystem::instance()->poolCount(), 0u);
    EffectObject* fresh = EffectSystem::Play("boom");
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(fresh->gameObject());
}

TEST_F(EffectSystemTest, AnEffectWithoutATemplateIsReportedAndStandsInEmpty) {
    EffectObject* e = EffectSystem::Play("nothing");
    EXPECT_TRUE(Logged("Can't find out effect asset:nothing.", Engine::LogType::Error));
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->name(), "nothing");
    EffectSystem::Stop(e);
    EXPECT_EQ(EffectSystem::Play("nothing"), e) << "it still goes back to its pool";
}

}  // namespace
