// Finding components and objects: on one object, in a subtree, up the parents, across scenes.
#include "tests/support/EngineTest.h"

#include "platform/core/Behaviour.h"
#include "platform/core/SceneManager.h"

#include <gmock/gmock.h>

using namespace Engine;
using ::testing::ElementsAre;

namespace {

// The number tells markers apart, so a search can be checked by the numbers it returns and their
// order.
class Marker : public Behaviour {
public:
    explicit Marker(int n = 0) : number(n) {}
    int number;
};
// Adds nothing but its type: a search for Marker has to accept it, while a search for
// SpecialMarker has to pass over plain markers.
class SpecialMarker : public Marker {
public:
    explicit SpecialMarker(int n = 0) : Marker(n) {}
};

// root(1) ─ a(2) ─ a1(3, inactive object)
//         └ b(disabled 4, 5)
class FindTest : public Testing::EngineTest {
protected:
    // Marker 3 is hidden by its inactive object and marker 4 by its own enabled flag, because the
    // searches treat the two differently. Those that start at an object skip inactive objects but
    // still return disabled components, while FindObjectOfType and FindObjectsOfType skip both.
    void SetUp() override {
        EngineTest::SetUp();
        root = Make("root", nullptr);
        a = Make("a", root);
        a1 = Make("a1", a);
        b = Make("b", root);
        root->AddComponent<Marker>(1);
        a->AddComponent<SpecialMarker>(2);
        a1->AddComponent<Marker>(3);
        a1->SetActive(false);
        b->AddComponent<Marker>(4)->SetEnabled(false);
        b->AddComponent<Marker>(5);
    }
    // Siblings keep the order in which they are made here. The expected lists rely on a coming
    // before b.
    static GameObject* Make(const char* name, GameObject* parent) {
        GameObject* go = GameObject::Create(name);
        if (parent) go->transform()->SetParent(parent->transform());
        return go;
    }
    static std::vector<int> Numbers(const std::vector<Marker*>& found) {
        std::vector<int> n;
        for (auto* m : found) n.push_back(m->number);
        return n;
    }
    GameObject *root, *a, *a1, *b;
};

TEST_F(FindTest, ComponentsOnOneObject) {
    EXPECT_EQ(b->GetComponent<Marker>()->number, 4);   // the first, enabled or not
    EXPECT_THAT(Numbers(b->GetComponents<Marker>()), ElementsAre(4, 5));
    EXPECT_EQ(root->GetComponent<SpecialMarker>(), nullptr);
    EXPECT_EQ(a->GetComponent<Marker>()->number, 2);   // a subclass answers for its base
    EXPECT_EQ(a->GetComponent<Transform>(), a->transform());
}

TEST_F(FindTest, InChildrenSkipsInactiveObjectsUnlessAsked) {
    // 4 is listed although it is disabled, since only the state of the object counts in this
    // search.
    EXPECT_THAT(Numbers(root->GetComponentsInChildren<Marker>()), ElementsAre(1, 2, 4, 5));
    // Depth first: 3 lies under a, so it comes before the markers of b.
    EXPECT_THAT(Numbers(root->GetComponentsInChildren<Marker>(true)), ElementsAre(1, 2, 3, 4, 5));
    // The object the search starts from gets no exception: a1 is inactive, so its own marker is
    // passed over.
    EXPECT_EQ(a1->GetComponentInChildren<Marker>(), nullptr);
    EXPECT_EQ(a1->GetComponentInChildren<Marker>(true)->number, 3);
    EXPECT_EQ(root->GetComponentInChildren<SpecialMarker>()->number, 2);
}

TEST_F(FindTest, InParentStartsAtItselfAndSkipsInactiveObjectsUnlessAsked) {
    EXPECT_EQ(a1->GetComponentInParent<Marker>(true)->number, 3);
    // The search goes on to a, whose SpecialMarker counts as a Marker.
    EXPECT_EQ(a1->GetComponentInParent<Marker>()->number, 2);   // a1 itself is inactive
    // Neither b nor root has one, and the search does not look sideways at a.
    EXPECT_EQ(b->GetComponentInParent<SpecialMarker>(), nullptr);
    EXPECT_EQ(a1->GetComponentInParent<SpecialMarker>()->number, 2);
}

TEST_F(FindTest, FindObjectOfTypeReturnsTheFirstActiveOne) {
    EXPECT_EQ(FindObjectOfType<Marker>()->number, 1);
    // Here a disabled component is skipped even though its object is active, so the next in order
    // is marker 2.
    root->GetComponent<Marker>()->SetEnabled(false);
    EXPECT_EQ(FindObjectOfType<Marker>()->number, 2);
    a->SetActive(false);
    EXPECT_EQ(FindObjectOfType<SpecialMarker>(), nullptr);
    EXPECT_EQ(FindObjectOfType<SpecialMarker>(true)->number, 2);
}

TEST_F(FindTest, FindObjectsOfTypeCoversEveryLoadedSceneAndInactiveOnesOnRequest) {
    GameObject* kept = GameObject::Create("kept");
    kept->AddComponent<Marker>(6);
    // An object kept across scene loads must still be found, and its marker comes after those of
    // the scene.
    SceneManager::DontDestroyOnLoad(kept);
    // Both 3 and 4 are missing, one for its inactive object and one for being disabled. Passing
    // true brings back both.
    EXPECT_THAT(Numbers(FindObjectsOfType<Marker>()), ElementsAre(1, 2, 5, 6));
    EXPECT_THAT(Numbers(FindObjectsOfType<Marker>(true)), ElementsAre(1, 2, 3, 4, 5, 6));
}

TEST_F(FindTest, ObjectsByTagAndByName) {
    a->SetTag("Player");
    // a1 carries the tag too but is inactive, so the searches by tag return a alone.
    a1->SetTag("Player");
    EXPECT_EQ(GameObject::FindWithTag("Player"), a);
    EXPECT_THAT(GameObject::FindGameObjectsWithTag("Player"), ElementsAre(a));
    EXPECT_EQ(GameObject::FindWithTag("Nobody"), nullptr);
    EXPECT_TRUE(a->CompareTag("Player"));
    // A component answers with the tag of its object.
    EXPECT_TRUE(a->GetComponent<Marker>()->CompareTag("Player"));

    // A plain name matches at any depth, as b is not a root. A name with a slash is a path and has
    // to begin at a root, which is why "b/deep" finds nothing further down.
    EXPECT_EQ(GameObject::Find("b"), b);
    EXPECT_EQ(GameObject::Find("a1"), nullptr);   // inactive objects are not found
    EXPECT_EQ(GameObject::Find("missing"), nullptr);
}

TEST_F(FindTest, FindByPathWalksFromARoot) {
    GameObject* deep = Make("deep", b);
    struct Case { const char* path; GameObject* expected; };
    const Case cases[] = {
        {"root/b/deep", deep}, {"/root/b/deep", deep}, {"root/a", a}, {"root", root}, {"/root", root},
        {"/a", nullptr},          // a is not a root
        {"root/a/a1", nullptr},   // inactive
        {"b/deep", nullptr},      // b is not a root
        {"root/x", nullptr},
    };
    for (const Case& c : cases) EXPECT_EQ(GameObject::Find(c.path), c.expected) << c.path;
    // The path is relative to the transform asked, so "root" is not part of it.
    EXPECT_EQ(root->transform()->Find("a/a1"), a1->transform());   // Transform::Find sees inactive children
    EXPECT_EQ(root->transform()->Find("a/missing"), nullptr);
}

}  // namespace
