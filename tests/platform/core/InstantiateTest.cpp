// Copies of objects: registered fields copied, references inside the copy remapped, the rest left
// alone, and the copy waking only once it is complete.
#include "tests/support/EngineTest.h"

#include "platform/core/Behaviour.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Instantiate.h"
#include "platform/core/SceneManager.h"

#include <gmock/gmock.h>

#include <stdexcept>

using namespace Engine;

namespace {

// Builds a three-level tree whose two Linkers point at each other, at parts of the tree and at an
// object outside it, then copies it with Instantiate and compares the copy with the original.
// Linker's registration lists the fields to be copied, and its Awake records what it could see at
// that moment, so a test can tell whether the copy was complete by then. The fixture makes a new
// tree for each test, after the engine's own SetUp. The tests cover fields and references, waking,
// placement, and copying by component.
enum class Mood { Calm, Angry };

class Linker : public Behaviour {
public:
    int count = 0;
    float speed = 0.f;
    std::string label;
    Mood mood = Mood::Calm;
    Ref<GameObject> object;            // serialized references
    Ref<Transform> transformRef;
    Ref<Linker> sibling;
    std::vector<Ref<GameObject>> list;
    int notSerialized = 0;             // starts at its default in a copy

    // Takes a snapshot of a plain field and of a reference, which shows later whether both were
    // filled in, and the reference remapped, before Awake ran.
    void Awake() override { countAtAwake = count; objectAtAwake = object.Get(); }
    // -1 is no count the tests set, so it means Awake has not run; 0 would look like an Awake that
    // came before the fields.
    int countAtAwake = -1;
    GameObject* objectAtAwake = nullptr;
};

class Unregistered : public Behaviour {};

}  // namespace

// A field missing from this list is not carried over to a copy, which is the case for
// notSerialized and the two Awake records.
BH_REGISTER_COMPONENT(Linker, r.Field("count", &Linker::count)
                                  .Field("speed", &Linker::speed)
                                  .Field("label", &Linker::label)
                                  .Field("mood", &Linker::mood)
                                  .Field("object", &Linker::object)
                                  .Field("transformRef", &Linker::transformRef)
                                  .Field("sibling", &Linker::sibling)
                                  .Field("list", &Linker::list))
void InstallLinker() { BH_INSTALL_COMPONENT(Linker); }

namespace {

// original ─ child ─ grandchild (inactive)        outside: an object not in the copied tree
class InstantiateTest : public Testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        InstallLinker();
        outside = GameObject::Create("outside");
        original = GameObject::Create("original");
        original->SetTag("Herd");
        original->SetLayer(5);
        child = GameObject::Create("child");
        child->transform()->SetParent(original->transform());
        child->transform()->SetLocalPosition({1, 2, 3});
        grandchild = GameObject::Create("grandchild");
        grandchild->transform()->SetParent(child->transform());
        grandchild->SetActive(false);

        rootLinker = original->AddComponent<Linker>();
        childLinker = child->AddComponent<Linker>();
        rootLinker->count = 7;
        rootLinker->speed = 2.5f;
        rootLinker->label = "lead";
        rootLinker->mood = Mood::Angry;
        rootLinker->object = child;
        rootLinker->transformRef = grandchild->transform();
        rootLinker->sibling = childLinker;
        // One entry for each case: inside the tree, outside it, and empty. The copy must keep all
        // three places, so the empty one may not be dropped.
        rootLinker->list = {Ref<GameObject>(original), Ref<GameObject>(outside), Ref<GameObject>()};
        rootLinker->notSerialized = 99;
        childLinker->object = outside;
        // Closes a cycle: root and child refer to each other, so no order of copying has each
        // target ready before the reference to it.
        childLinker->sibling = rootLinker;
    }
    GameObject *outside, *original, *child, *grandchild;
    Linker *rootLinker, *childLinker;
};

TEST_F(InstantiateTest, CopiesFieldsAndRemapsReferencesInsideTheCopy) {
    GameObject* copy = Instantiate(original);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name(), "original(Clone)");
    EXPECT_EQ(copy->tag(), "Herd");
    EXPECT_EQ(copy->layer(), 5);
    EXPECT_EQ(copy->scene(), SceneManager::GetActiveScene());
    EXPECT_EQ(copy->transform()->parent(), nullptr);

    // Found by its plain name: "(Clone)" is added to the root of the copy, and the children keep
    // their names.
    Transform* copyChild = copy->transform()->Find("child");
    ASSERT_NE(copyChild, nullptr);
    Transform* copyGrandchild = copyChild->Find("grandchild");
    ASSERT_NE(copyGrandchild, nullptr);
    EXPECT_EQ(copyChild->localPosition(), Vector3(1, 2, 3));
    EXPECT_FALSE(copyGrandchild->gameObject()->activeSelf());

    auto* l = copy->GetComponent<Linker>();
    auto* cl = copyChild->gameObject()->GetComponent<Linker>();
    ASSERT_NE(l, nullptr);
    ASSERT_NE(cl, nullptr);
    EXPECT_EQ(l->count, 7);
    EXPECT_FLOAT_EQ(l->speed, 2.5f);
    EXPECT_EQ(l->label, "lead");
    EXPECT_EQ(l->mood, Mood::Angry);
    EXPECT_EQ(l->notSerialized, 0);
    // Inside the tree: the copy's own parts.
    EXPECT_EQ(l->object.Get(), copyChild->gameObject());
    EXPECT_EQ(l->transformRef.Get(), copyGrandchild);
    EXPECT_EQ(l->sibling.Get(), cl);
    EXPECT_EQ(cl->sibling.Get(), l);
    ASSERT_EQ(l->list.size(), 3u);
    EXPECT_EQ(l->list[0].Get(), copy);
    // Outside the tree, or empty: as they were.
    EXPECT_EQ(l->list[1].Get(), outside);
    EXPECT_FALSE(l->list[2]);
    EXPECT_EQ(cl->object.Get(), outside);
    // The original is untouched.
    EXPECT_EQ(rootLinker->object.Get(), child);
    EXPECT_EQ(rootLinker->sibling.Get(), childLinker);
}

TEST_F(InstantiateTest, TheCopyWakesOnlyOnceEveryFieldIsInPlace) {
    GameObject* copy = Instantiate(original);
    auto* l = copy->GetComponent<Linker>();
    EXPECT_EQ(l->countAtAwake, 7);
    EXPECT_EQ(l->objectAtAwake, copy->transform()->Find("child")->gameObject());
    EXPECT_TRUE(l->isActiveAndEnabled());

    // The copy takes over the inactive state, and an object that starts inactive does not wake, so
    // the record stays at -1.
    original->SetActive(false);
    GameObject* asleep = Instantiate(original);
    EXPECT_FALSE(asleep->activeSelf());
    EXPECT_EQ(asleep->GetComponent<Linker>()->countAtAwake, -1);   // not awake
    rootLinker->SetEnabled(false);
    original->SetActive(true);
    EXPECT_FALSE(Instantiate(original)->GetComponent<Linker>()->enabled());
}

TEST_F(InstantiateTest, PlacementUnderAParentAndAtAPose) {
    GameObject* holder = GameObject::Create("holder");
    holder->transform()->SetPosition({10, 0, 0});
    original->transform()->SetPosition({0, 0, 5});

    // The local pose is kept: (0, 0, 5) under a holder at (10, 0, 0) puts the copy at (10, 0, 5)
    // in the world.
    GameObject* local = Instantiate(original, holder->transform());
    EXPECT_EQ(local->transform()->parent(), holder->transform());
    EXPECT_EQ(local->transform()->localPosition(), Vector3(0, 0, 5));

    // With true the world pose is kept instead, so the local position has to become (-10, 0, 5).
    GameObject* world = Instantiate(original, holder->transform(), true);
    EXPECT_EQ(world->transform()->position(), Vector3(0, 0, 5));

    // Position and rotation are given in world space even with a parent: (1, 1, 1) is (-9, 1, 1)
    // relative to the holder. The checks allow for float rounding.
    GameObject* posed = Instantiate(original, Vector3(1, 1, 1), Quaternions::Euler(0, 90, 0), holder->transform());
    EXPECT_LT(glm::length(posed->transform()->position() - Vector3(1, 1, 1)), 1e-5f);
    EXPECT_NEAR(posed->transform()->eulerAngles().y, 90.f, 1e-3f);
}

TEST_F(InstantiateTest, CopyingAComponentReturnsItsCounterpartEvenWhenPartsAreLeftOut) {
    child->AddComponent<Unregistered>();
    // An unregistered component before the one copied shifts the copy's component list.
    GameObject* mixed = GameObject::Create("mixed");
    mixed->AddComponent<Unregistered>();
    auto* target = mixed->AddComponent<Linker>();
    target->count = 3;
    Linker* copied = Instantiate(target);
    ASSERT_NE(copied, nullptr);
    EXPECT_NE(copied, target);
    EXPECT_EQ(copied->count, 3);
    EXPECT_EQ(copied->gameObject()->name(), "mixed(Clone)");
    EXPECT_EQ(copied->gameObject()->GetComponent<Unregistered>(), nullptr);
    EXPECT_EQ(CountLogged("Instantiate: component Unregistered of \"mixed\" is not registered and is left out of the copy."), 1);

    // child is the root this time, so it takes the "(Clone)" suffix, and its parent original is
    // not copied.
    Linker* childCopy = Instantiate(childLinker);
    ASSERT_NE(childCopy, nullptr);
    EXPECT_EQ(childCopy->gameObject()->name(), "child(Clone)");
    EXPECT_EQ(childCopy->sibling.Get(), rootLinker);   // outside the copied tree now

    // The cast gives the null pointer a type, which the choice between the object and component
    // forms needs.
    EXPECT_THROW(Instantiate(static_cast<const GameObject*>(nullptr)), std::invalid_argument);
}

}  // namespace
