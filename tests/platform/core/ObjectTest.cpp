// Destruction (end of frame, delayed, immediate, twice) and what a Ref reads afterwards.
#include "tests/platform/core/ProbeTest.h"

#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/render/Mesh.h"

#include <memory>
#include <set>

#include <gmock/gmock.h>

using namespace Engine;
using Testing::Probe;

namespace {

using ObjectTest = Testing::ProbeTest;

TEST_F(ObjectTest, DestroyTakesEffectAtTheEndOfTheFrame) {
    GameObject* go = GameObject::Create("go");
    Ref<GameObject> ref(go);
    // A Ref to a component is watched as well: it must go empty together with the object that owns
    // the component.
    Ref<Probe> probe(go->AddComponent<Probe>("p"));
    Object::Destroy(go);
    EXPECT_TRUE(go->isPendingDestroy());
    EXPECT_TRUE(ref);   // still there until the frame ends
    Step();
    EXPECT_FALSE(ref);
    EXPECT_FALSE(probe);
    EXPECT_TRUE(ref == nullptr);
    EXPECT_EQ(Count("p.OnDestroy"), 1);
}

TEST_F(ObjectTest, DestroyWithADelayWaitsInGameTime) {
    Time::SetTimeScale(0.5f);
    Ref<GameObject> ref(GameObject::Create("go"));
    Object::Destroy(ref.Get(), 0.5f);   // 0.5 game seconds = 1 real second at half speed
    // 0.98 real seconds are 0.49 game seconds, just short of the delay. The next 0.05 bring it to
    // about 0.515, just past it.
    RunFor(0.98f);
    EXPECT_TRUE(ref);
    RunFor(0.05f);
    EXPECT_FALSE(ref);
}

TEST_F(ObjectTest, DestroyImmediateRemovesTheSubtreeAtOnce) {
    GameObject* parent = GameObject::Create("parent");
    GameObject* child = GameObject::Create("child");
    child->transform()->SetParent(parent->transform());
    child->AddComponent<Probe>("c");
    parent->AddComponent<Probe>("p");
    Ref<GameObject> childRef(child);
    // Taken after everything is built, so that the difference below is exactly what the
    // destruction removes.
    const size_t live = ObjectTable::LiveCount();

    Object::DestroyImmediate(parent);
    EXPECT_FALSE(childRef);
    // Compares as a set: all four calls must be there, but the order between parent and child is
    // left open.
    EXPECT_THAT(trace, ::testing::IsSupersetOf({"c.OnDisable", "c.OnDestroy", "p.OnDisable", "p.OnDestroy"}));
    // Two objects, two transforms, two probes.
    EXPECT_EQ(ObjectTable::LiveCount(), live - 6);
    EXPECT_EQ(SceneManager::GetActiveScene()->rootCount(), 0);
}

TEST_F(ObjectTest, DestroyingTwiceOrThroughAnEmptyRefIsHarmless) {
    GameObject* go = GameObject::Create("go");
    go->AddComponent<Probe>("p");
    Ref<GameObject> ref(go);
    Object::Destroy(go);
    Object::Destroy(go);
    // A later request with a delay neither postpones the destruction already queued nor causes a
    // second one.
    Object::Destroy(go, 2.f);
    Step();
    // The Ref is empty by now, so both calls receive a null pointer and have to accept it.
    Object::Destroy(ref.Get());
    Object::DestroyImmediate(ref.Get());
    // Runs past the 2 second delay, so that the delayed request comes due while its object is long
    // gone.
    RunFor(3.f);
    EXPECT_EQ(Count("p.OnDestroy"), 1);

    const size_t live = ObjectTable::LiveCount();
    GameObject* other = GameObject::Create("other");
    Object::Destroy(other);
    Object::DestroyImmediate(other);   // the queued destruction finds nothing left
    Step();
    EXPECT_EQ(ObjectTable::LiveCount(), live);
}

TEST_F(ObjectTest, DestroyingAComponentLeavesItsObject) {
    GameObject* go = GameObject::Create("go");
    Probe* p = go->AddComponent<Probe>("p");
    Object::Destroy(p);
    Step();
    EXPECT_EQ(go->GetComponent<Probe>(), nullptr);
    EXPECT_EQ(go->components().size(), 1u);   // the transform
    EXPECT_EQ(Count("p.OnDestroy"), 1);
    EXPECT_EQ(Count("p.Update"), 1);          // lived through its last frame
}

TEST_F(ObjectTest, StaleRefNeverReachesTheObjectInItsReusedSlot) {
    GameObject* first = GameObject::Create("first");
    // Copied now, because first may not be read once the object is destroyed.
    const ObjectId oldId = first->id();
    Ref<GameObject> stale(first);
    Object::DestroyImmediate(first);

    // The slot table hands the freed slot out again; find the object that took it.
    GameObject* reuser = nullptr;
    std::vector<GameObject*> made;
    // Each Create makes a GameObject and a transform, and either may land in the freed slot, so
    // both ids are checked. The loop ends at the first hit or after eight tries.
    for (int i = 0; i < 8 && !reuser; ++i) {
        made.push_back(GameObject::Create("again"));
        if (made.back()->id().index == oldId.index) reuser = made.back();
        if (made.back()->transform()->id().index == oldId.index) reuser = made.back();
    }
    ASSERT_NE(reuser, nullptr) << "the freed slot was not reused";
    EXPECT_FALSE(stale);
    EXPECT_EQ(stale.Get(), nullptr);
    EXPECT_FALSE(stale == Ref<GameObject>(reuser));
    // The slot is in use again under the same index, yet the old id finds nothing: an id has to
    // tell apart the successive holders of a slot.
    EXPECT_EQ(ObjectTable::Resolve(oldId), nullptr);
}

TEST_F(ObjectTest, InstanceIdsAreNeverGivenTwiceEvenWhenSlotsAre) {
    std::set<int> seen;
    for (int round = 0; round < 4; ++round) {
        GameObject* go = GameObject::Create("again");   // the slots of the last round's objects again
        // Two ids in each of four rounds make eight, and insert reports false in second as soon as
        // one comes back.
        for (Object* o : std::initializer_list<Object*>{go, go->transform()})
            EXPECT_TRUE(seen.insert(o->GetInstanceID()).second) << "instance id " << o->GetInstanceID() << " given twice";
        // Destroyed at once, not at the end of a frame, so the slots are free before the next
        // round creates its objects.
        Object::DestroyImmediate(go);
    }
}

TEST_F(ObjectTest, DestroyingAnAssetThatSharedPointersOwnIsRefusedWithOneError) {
    const auto mesh = std::make_shared<Mesh>();
    mesh->SetName("shared mesh");
    const std::string error = "Destroy: \"shared mesh\" is owned by shared pointers (an asset); it is freed when the last one lets go";
    Object::DestroyImmediate(mesh.get());
    EXPECT_EQ(CountLogged(error), 1);
    // The log is not cleared in between, so this refusal brings the count from 1 to 2. The Step
    // after it would show an error from a queued destruction, had one been queued.
    Object::Destroy(mesh.get());
    Step();
    EXPECT_EQ(CountLogged(error), 2) << "one error for each refused call, none at the frame's end";
    EXPECT_FALSE(mesh->isPendingDestroy());
    EXPECT_EQ(ObjectTable::Resolve(mesh->id()), mesh.get()) << "still alive, still its holders'";
}

TEST_F(ObjectTest, RefsCompareByTheObjectTheyName) {
    GameObject* a = GameObject::Create("a");
    GameObject* b = GameObject::Create("b");
    Ref<GameObject> ra(a), rb(b);
    Ref<Object> base(ra);   // converts upward
    EXPECT_TRUE(ra == Ref<GameObject>(a));
    EXPECT_FALSE(ra == rb);
    EXPECT_EQ(base.Get(), a);
    // While the objects live, the two Refs differ; once both are gone they read as null and
    // compare equal, although they named different objects.
    Object::DestroyImmediate(a);
    Object::DestroyImmediate(b);
    EXPECT_TRUE(ra == rb);    // both empty now
    EXPECT_TRUE(ra == nullptr);
}

}  // namespace
