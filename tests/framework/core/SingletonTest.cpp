/*
 * Checks how two kinds of singleton are created and how long they last. The component kind is made
 * on first access, or taken from the scene if an active one is there, then named after its class
 * and hung under the Core object. Core's object lives in the don't-destroy-on-load scene, which
 * carries its children through scene loads. The instance stays cached until its object is
 * destroyed, and the next access then makes another. The plain kind is built once on first use and
 * needs no engine fixture.
 */
#include "framework/core/Core.h"
#include "framework/core/MonoSingleton.h"
#include "framework/core/Singleton.h"
#include "platform/core/SceneManager.h"
#include "tests/support/EngineTest.h"

#include <gtest/gtest.h>

namespace {

using Engine::GameObject;
using Engine::SceneManager;
using Framework::Core;

class Radar : public Framework::MonoSingleton<Radar> {};

// A manager that extends the creation step, as Main and Core do.
class Beacon : public Framework::MonoSingleton<Beacon> {
public:
    bool sawBaseStep = false;

protected:
    void Awake() override {
        // The base step sets the name and the parent, so it has to run first: the flag below would
        // stay false if the order were swapped.
        MonoSingleton<Beacon>::Awake();
        sawBaseStep = gameObject()->name() == "Beacon" && transform()->parent() == Core::instance()->transform();
    }
};

namespace game {
template <class T>
class Keeper : public Framework::MonoSingleton<Keeper<T>> {};
}  // namespace game

class SingletonTest : public Testing::EngineTest {};

TEST_F(SingletonTest, FirstAccessMakesAnObjectNamedAfterTheClassUnderTheCoreObject) {
    Radar* radar = Radar::instance();
    ASSERT_NE(radar, nullptr);
    EXPECT_EQ(radar->gameObject()->name(), "Radar");
    GameObject* core = Core::instance()->gameObject();
    EXPECT_EQ(core->name(), "Core");
    EXPECT_EQ(core->transform()->parent(), nullptr);
    EXPECT_EQ(core->scene(), SceneManager::dontDestroyOnLoadScene());
    EXPECT_EQ(radar->transform()->parent(), core->transform());
    EXPECT_EQ(Radar::instance(), radar);
}

TEST_F(SingletonTest, ShortNameDropsNamespacesButKeepsTemplateArguments) {
    // The template argument contains "::" itself. Cutting at the last one in the full name would
    // leave "Radar>", so only the qualifiers before the bracket may go.
    EXPECT_EQ(game::Keeper<Radar>::instance()->gameObject()->name(), "Keeper<(anonymous namespace)::Radar>");
    EXPECT_EQ(Engine::ShortTypeName(typeid(Framework::Core)), "Core");
}

TEST_F(SingletonTest, OverriddenCreationStepRunsAfterTheBaseStep) {
    EXPECT_TRUE(Beacon::instance()->sawBaseStep);
}

TEST_F(SingletonTest, AnInstanceInTheSceneIsFoundAndHungUnderCoreKeepingItsLocalPlacement) {
    GameObject* placed = GameObject::Create("placed");
    placed->transform()->SetLocalPosition({1.f, 2.f, 3.f});
    // Core is moved off the origin to tell the two ways of reparenting apart: keeping the local
    // position leaves x at 1, while keeping the world position would make it -9.
    Core::instance()->transform()->SetLocalPosition({10.f, 0.f, 0.f});
    Radar* radar = placed->AddComponent<Radar>();

    EXPECT_EQ(Radar::instance(), radar);
    EXPECT_EQ(placed->name(), "Radar");
    EXPECT_EQ(placed->transform()->parent(), Core::instance()->transform());
    EXPECT_EQ(placed->transform()->localPosition(), Engine::Vector3(1.f, 2.f, 3.f));
}

TEST_F(SingletonTest, InactiveComponentsAreNotFound) {
    GameObject* asleep = GameObject::Create("asleep");
    Radar* sleeping = asleep->AddComponent<Radar>();
    sleeping->gameObject()->SetActive(false);
    // The sleeping component is passed over, so the access creates a separate instance.
    EXPECT_NE(Radar::instance(), sleeping);
}

TEST_F(SingletonTest, ASecondComponentIsLeftAloneAndTheCachedOneStays) {
    Radar* first = Radar::instance();
    GameObject* other = GameObject::Create("other");
    // Held by Ref so that the test can ask after the frame whether the component still exists; a
    // raw pointer could not tell.
    const Engine::Ref<Radar> second(other->AddComponent<Radar>());
    Step();
    EXPECT_TRUE(second);
    EXPECT_NE(second.Get(), first);
    EXPECT_EQ(Radar::instance(), first);
}

TEST_F(SingletonTest, DestroyingTheObjectMakesTheNextAccessCreateANewInstance) {
    Radar* first = Radar::instance();
    const Engine::Ref<Radar> firstRef(first);
    EXPECT_TRUE(Radar::hasInstance());
    GameObject::Destroy(first->gameObject());
    // Destroy takes effect with the frame, so the reference is checked only after a step.
    Step();
    EXPECT_FALSE(firstRef);
    EXPECT_FALSE(Radar::hasInstance());
    Radar* second = Radar::instance();
    // Ids are compared instead of addresses, because the new component may be allocated where the
    // old one was.
    EXPECT_TRUE(firstRef.id() != Engine::Ref<Radar>(second).id());
    EXPECT_EQ(second->gameObject()->name(), "Radar");
}

TEST_F(SingletonTest, ComponentSingletonsSurviveSceneLoads) {
    SceneManager::SetBuildList({{"first", [](Engine::Scene&) {}}, {"second", [](Engine::Scene&) {}}});
    Radar* radar = Radar::instance();
    const Engine::Ref<Radar> ref(radar);
    SceneManager::LoadScene(1);
    // The load is only requested above; these frames let it happen before the checks.
    Step(2);
    EXPECT_TRUE(ref);
    EXPECT_EQ(Radar::instance(), radar);
}

// --- Plain singletons ------------------------------------------------------------------------

class Registry : public Framework::Singleton<Registry> {
public:
    Registry() { ++constructed; }
    static inline int constructed = 0;
    int value = 0;
};

TEST(PlainSingletonTest, IsOneInstanceMadeOnFirstUseAndKept) {
    Registry& a = Registry::instance();
    // The value is written through one reference and read back through a new access, which would
    // give 0 if a second object had been built.
    a.value = 7;
    EXPECT_EQ(&Registry::instance(), &a);
    EXPECT_EQ(Registry::instance().value, 7);
    EXPECT_EQ(Registry::constructed, 1);
}

}  // namespace
