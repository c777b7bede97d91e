// Transforms: local and world placement through a hierarchy, re-parenting, directions, sibling order.
#include "tests/support/EngineTest.h"

#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/math/Quaternion.h"

#include <gmock/gmock.h>

#include <functional>
#include <vector>

using namespace Engine;

namespace {

constexpr float kTol = 1e-4f;

// Each argument is evaluated once, into va or vb, so a call with side effects is fine. The
// do/while makes the three checks one statement, which can stand in an unbraced if or for.
#define EXPECT_VEC3_NEAR(a, b)                                                                      \
    do {                                                                                            \
        const Vector3 va = (a), vb = (b);                                                           \
        EXPECT_NEAR(va.x, vb.x, kTol); EXPECT_NEAR(va.y, vb.y, kTol); EXPECT_NEAR(va.z, vb.z, kTol); \
    } while (0)

// Same rotation (q and -q are one rotation).
#define EXPECT_SAME_ROTATION(a, b) EXPECT_LT(Quaternions::Angle((a), (b)), 0.01f)

class TransformTest : public Testing::EngineTest {
protected:
    // Makes a root object, or a child whose local placement is kept as it is when it is attached.
    // Since that placement is not recomputed from the world, a test can set the parent up first
    // and then give the child plain local numbers.
    Transform* Make(const char* name, Transform* parent = nullptr) {
        GameObject* go = GameObject::Create(name);
        if (parent) go->transform()->SetParent(parent, false);
        return go->transform();
    }
};

TEST_F(TransformTest, WorldPlacementComposesThroughTheHierarchyAndRoundTrips) {
    Transform* parent = Make("parent");
    parent->SetLocalPosition({1, 2, 3});
    parent->SetLocalEulerAngles({0, 90, 0});
    parent->SetLocalScale({2, 2, 2});
    Transform* child = Make("child", parent);
    child->SetLocalPosition({0, 0, 1});   // one unit along the parent's forward, which is world +x

    // The local (0, 0, 1) is scaled to (0, 0, 2), turned to (2, 0, 0) and moved by (1, 2, 3),
    // which gives (3, 2, 3). Scale comes first, then rotation, then translation.
    EXPECT_VEC3_NEAR(child->position(), Vector3(3, 2, 3));
    EXPECT_VEC3_NEAR(child->lossyScale(), Vector3(2, 2, 2));
    EXPECT_VEC3_NEAR(child->forward(), Vector3(1, 0, 0));
    EXPECT_VEC3_NEAR(parent->TransformPoint({0, 0, 1}), child->position());
    EXPECT_VEC3_NEAR(parent->InverseTransformPoint(child->position()), Vector3(0, 0, 1));
    // A direction takes the rotation alone, so its length stays 1 under the parent's scale of 2; a
    // vector takes the scale too, but neither takes the position.
    EXPECT_VEC3_NEAR(parent->TransformDirection({0, 0, 1}), Vector3(1, 0, 0));
    EXPECT_VEC3_NEAR(parent->TransformVector({0, 0, 1}), Vector3(2, 0, 0));   // scaled
    EXPECT_VEC3_NEAR(parent->InverseTransformDirection({1, 0, 0}), Vector3(0, 0, 1));

    // SetPosition takes world coordinates and has to store local ones. Sending the stored value
    // back through the parent shows that the conversion was right.
    child->SetPosition({-4, 5, 6});
    EXPECT_VEC3_NEAR(child->position(), Vector3(-4, 5, 6));
    EXPECT_VEC3_NEAR(parent->TransformPoint(child->localPosition()), Vector3(-4, 5, 6));
    const Quaternion q = Quaternions::Euler(10, 20, 30);
    child->SetRotation(q);
    EXPECT_SAME_ROTATION(child->rotation(), q);
    EXPECT_SAME_ROTATION(parent->rotation() * child->localRotation(), q);

    // A parent that moves later carries its child along.
    const uint64_t before = child->version();
    parent->SetLocalPosition({0, 0, 0});
    // The child itself was not touched, yet its version must move on, or whoever compares versions
    // would keep using its old world placement.
    EXPECT_GT(child->version(), before);
    EXPECT_VEC3_NEAR(child->position(), parent->TransformPoint(child->localPosition()));
}

TEST_F(TransformTest, SetParentKeepsWorldOrLocalPlacementAsAsked) {
    Transform* parent = Make("parent");
    parent->SetPositionAndRotation({10, 0, 0}, Quaternions::Euler(0, 90, 0));
    parent->SetLocalScale({2, 1, 1});

    Transform* kept = Make("kept");
    kept->SetPositionAndRotation({1, 2, 3}, Quaternions::Euler(0, 45, 0));
    // With true the local values are recomputed to cancel the parent's shift and turn. Only
    // position and rotation are checked here, not the scale under the stretched parent.
    kept->SetParent(parent, true);
    EXPECT_VEC3_NEAR(kept->position(), Vector3(1, 2, 3));
    EXPECT_SAME_ROTATION(kept->rotation(), Quaternions::Euler(0, 45, 0));
    EXPECT_NEAR(kept->eulerAngles().y, 45.f, 1e-3f);

    Transform* local = Make("local");
    local->SetLocalPosition({1, 2, 3});
    // With false the local numbers stay and the world placement changes: (1, 2, 3) is stretched to
    // (2, 2, 3), turned to (3, 2, -2) and ends at (13, 2, -2).
    local->SetParent(parent, false);
    EXPECT_VEC3_NEAR(local->localPosition(), Vector3(1, 2, 3));
    EXPECT_VEC3_NEAR(local->position(), parent->TransformPoint({1, 2, 3}));

    kept->SetParent(nullptr, true);
    EXPECT_VEC3_NEAR(kept->position(), Vector3(1, 2, 3));
    EXPECT_EQ(kept->parent(), nullptr);
    // Only "local" is left; leaving the parent must also take "kept" out of its child list.
    EXPECT_EQ(parent->childCount(), 1);
}

TEST_F(TransformTest, SetParentRefusesACycle) {
    Transform* a = Make("a");
    Transform* b = Make("b", a);
    // The refused call logs an error and leaves both links as they were. If it went through, a
    // walk up the parents would go round for ever.
    a->SetParent(b);
    EXPECT_EQ(a->parent(), nullptr);
    EXPECT_EQ(b->parent(), a);
    EXPECT_TRUE(Logged("SetParent: \"a\" cannot become a child of its own descendant.", LogType::Error));
}

TEST_F(TransformTest, EulerAnglesReadBackInZeroTo360) {
    struct Case { Vector3 set, read; };
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}},
        {{-10, 370, 0}, {350, 10, 0}},
        {{0, -90, 0}, {0, 270, 0}},
        {{30, 60, 90}, {30, 60, 90}},
        {{0, 0, -0.0001f}, {0, 0, 359.9999f}},
        {{0, 720, 0}, {0, 0, 0}},
    };
    Transform* t = Make("t");
    for (const Case& c : cases) {
        t->SetLocalEulerAngles(c.set);
        const Vector3 e = t->localEulerAngles();
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(e[i], 0.f);
            // The upper bound is strict because a tiny negative angle raised by 360 can round to
            // exactly 360 in a float.
            EXPECT_LT(e[i], 360.f);
            // Compares the angles around the circle, so 0 and 359.9999 count as close: 0 + 360 -
            // 359.9999 + 180 is 180.0001, and taking 180 off leaves 0.0001. The added 360 keeps
            // the value given to fmod positive, as fmod takes the sign of its first argument.
            EXPECT_NEAR(std::fmod(e[i] + 360.f - c.read[i] + 180.f, 360.f) - 180.f, 0.f, 1e-2f)
                << "set " << c.set.x << "," << c.set.y << "," << c.set.z << " axis " << i;
        }
    }
}

TEST_F(TransformTest, RotationDirectionsAndEulerOrder) {
    // A positive angle about y turns +z toward +x (clockwise seen from above).
    EXPECT_VEC3_NEAR(Quaternions::Euler(0, 90, 0) * Vectors::forward, Vectors::right);
    // Positive x pitches forward downward; positive z turns +x toward +y.
    EXPECT_VEC3_NEAR(Quaternions::Euler(90, 0, 0) * Vectors::forward, Vectors::down);
    EXPECT_VEC3_NEAR(Quaternions::Euler(0, 0, 90) * Vectors::right, Vectors::up);
    // z first, then x, then y: +x goes to +y about z, and y leaves +y alone. The other order
    // would have sent +x to -z first.
    EXPECT_VEC3_NEAR(Quaternions::Euler(0, 90, 90) * Vectors::right, Vectors::up);
    // In a quaternion product the rightmost factor acts first, so the factors stand in the reverse
    // of the order in which the turns happen: 40 about z, 20 about x, 30 about y.
    EXPECT_SAME_ROTATION(Quaternions::Euler(20, 30, 40),
                         Quaternions::AngleAxis(30, Vectors::up) * Quaternions::AngleAxis(20, Vectors::right) *
                             Quaternions::AngleAxis(40, Vectors::forward));

    Transform* t = Make("t");
    t->SetEulerAngles({0, 90, 0});
    EXPECT_VEC3_NEAR(t->forward(), Vectors::right);
    EXPECT_VEC3_NEAR(t->right(), Vectors::back);
    EXPECT_VEC3_NEAR(t->up(), Vectors::up);
}

TEST_F(TransformTest, LookAtPointsForwardAtTheTarget) {
    Transform* t = Make("t");
    t->SetPosition({1, 0, 1});
    // The last two targets lie straight above and below. There forward is parallel to world up, so
    // no sideways axis follows from the two; the loop asks only for a unit up vector, not a
    // particular one.
    for (const Vector3 target : {Vector3(11, 0, 1), Vector3(1, 0, -5), Vector3(4, 4, 5), Vector3(1, 9, 1), Vector3(1, -9, 1)}) {
        t->LookAt(target);
        EXPECT_VEC3_NEAR(t->forward(), glm::normalize(target - t->position()));
        EXPECT_NEAR(glm::length(t->up()), 1.f, kTol);
    }
    t->LookAt(Vector3(11, 0, 1));
    EXPECT_NEAR(t->eulerAngles().y, 90.f, 1e-3f);
    EXPECT_NEAR(t->up().y, 1.f, kTol);   // stays upright

    Transform* target = Make("target");
    target->SetPosition({1, 0, 11});
    t->LookAt(target);
    EXPECT_VEC3_NEAR(t->forward(), Vectors::forward);
    t->LookAt(t->position());   // no direction: rotation unchanged
    EXPECT_VEC3_NEAR(t->forward(), Vectors::forward);
}

TEST_F(TransformTest, RotateAroundMovesAndTurns) {
    Transform* t = Make("t");
    t->SetPosition({2, 1, 0});
    // The offset from the pivot is (1, 1, 0). A quarter turn about y makes it (0, 1, -1), and
    // adding the pivot gives (1, 1, -1). The object's own rotation turns by the same 90 degrees.
    t->RotateAround({1, 0, 0}, Vectors::up, 90.f);   // +x side of the pivot swings to -z
    EXPECT_VEC3_NEAR(t->position(), Vector3(1, 1, -1));
    EXPECT_NEAR(t->eulerAngles().y, 90.f, 1e-3f);

    t->Rotate({0, -90, 0});
    EXPECT_NEAR(t->eulerAngles().y, 0.f, 1e-3f);
    // The turn has just been undone, so the object's axes match the world's and z simply goes from
    // -1 to 1.
    t->Translate({0, 0, 2});
    EXPECT_VEC3_NEAR(t->position(), Vector3(1, 1, 1));
}

TEST_F(TransformTest, SiblingIndexOrdersChildrenAndRoots) {
    Transform* parent = Make("parent");
    Transform* a = Make("a", parent);
    Transform* b = Make("b", parent);
    Transform* c = Make("c", parent);
    // Reads the child list afresh at each call, so every check sees the order after the latest
    // move.
    auto names = [&] {
        std::vector<std::string> n;
        for (Transform* t : parent->children()) n.push_back(t->gameObject()->name());
        return n;
    };
    EXPECT_EQ(c->GetSiblingIndex(), 2);
    c->SetAsFirstSibling();
    EXPECT_THAT(names(), ::testing::ElementsAre("c", "a", "b"));
    // The index is the place the child has after the move: "c" leaves the front and ends up at 1,
    // between "a" and "b".
    c->SetSiblingIndex(1);
    EXPECT_THAT(names(), ::testing::ElementsAre("a", "c", "b"));
    a->SetAsLastSibling();
    EXPECT_THAT(names(), ::testing::ElementsAre("c", "b", "a"));
    // An index past the end means last place, whereas GetChild below throws for one outside 0..2.
    b->SetSiblingIndex(99);
    EXPECT_THAT(names(), ::testing::ElementsAre("c", "a", "b"));
    EXPECT_EQ(parent->GetChild(0), c);
    EXPECT_THROW(parent->GetChild(3), std::out_of_range);
    EXPECT_THROW(parent->GetChild(-1), std::out_of_range);

    Transform* root2 = Make("root2");
    // Roots are ordered among themselves in the scene in the same way: "parent" was made first and
    // has 0, so moving "root2" to the front pushes it to 1.
    EXPECT_EQ(root2->GetSiblingIndex(), 1);
    root2->SetAsFirstSibling();
    EXPECT_EQ(SceneManager::GetActiveScene()->GetRootGameObjects().front(), root2->gameObject());
    EXPECT_EQ(parent->GetSiblingIndex(), 1);
}

TEST_F(TransformTest, HierarchyQueries) {
    Transform* root = Make("root");
    Transform* a = Make("a", root);
    Transform* b = Make("b", a);
    EXPECT_EQ(b->root(), root);
    EXPECT_TRUE(b->IsChildOf(root));
    // A transform counts as a child of itself.
    EXPECT_TRUE(b->IsChildOf(b));
    EXPECT_FALSE(root->IsChildOf(b));
    EXPECT_EQ(root->Find("a/b"), b);
    EXPECT_EQ(root->Find("b"), nullptr);   // direct children only, step by step
    // Only the direct children are let go. "b" stays under "a", which becomes a root with its own
    // subtree whole.
    root->DetachChildren();
    EXPECT_EQ(root->childCount(), 0);
    EXPECT_EQ(a->parent(), nullptr);
    EXPECT_EQ(b->parent(), a);
}

}  // namespace

// A change marks the subtree below it once and stops where a mark is still unread: whatever was
// read in between (a matrix, a version, at any depth), a later read sees every change before it.
TEST_F(TransformTest, ChangesReachEveryDescendantWhateverWasReadInBetween) {
    Transform* a = Make("a");
    Transform* b = Make("b", a);
    Transform* c = Make("c", b);
    c->SetLocalPosition({0, 0, 1});
    struct Read {
        const char* what;
        std::function<void()> between;   // what is read between two moves of the root
    };
    // The rows differ in which marks are cleared between the two moves, from none by the row
    // itself to those at one level of the chain.
    const std::vector<Read> reads = {
        {"nothing", [] {}},
        {"the middle's matrix", [&] { (void)b->position(); }},
        {"the leaf's matrix", [&] { (void)c->position(); }},
        {"the middle's version", [&] { (void)b->version(); }},
        {"the leaf's version", [&] { (void)c->version(); }},
        {"the root's matrix and version", [&] { (void)a->position(); (void)a->version(); }},
    };
    float x = 0;
    for (const Read& read : reads) {
        SCOPED_TRACE(read.what);
        // Reading the versions here, and the leaf's position next, leaves no old mark unread, so
        // each row starts from the same state.
        const uint64_t leafBefore = c->version(), middleBefore = b->version();
        (void)c->position();
        // x keeps growing through all rows, so each move is a real change: the first row uses 1
        // and 2, the second 3 and 4.
        a->SetPosition({++x, 0, 0});
        read.between();
        const uint64_t leafBetween = c->version();
        a->SetPosition({++x, 0, 0});
        EXPECT_NE(c->version(), leafBetween);
        EXPECT_VEC3_NEAR(c->position(), Vector3(x, 0, 1));
        EXPECT_VEC3_NEAR(b->position(), Vector3(x, 0, 0));
        EXPECT_NE(c->version(), leafBefore);
        EXPECT_NE(b->version(), middleBefore);
        const uint64_t leafRead = c->version();
        a->SetLocalScale({2, 2, 2});
        EXPECT_NE(c->version(), leafRead) << "a change after the last read moves the version on";
        // The root's scale doubles the leaf's offset of 1 along z, while x is the root's own
        // position and is not scaled.
        EXPECT_VEC3_NEAR(c->position(), Vector3(x, 0, 2));
        // Put back to 1, because the next row expects the leaf at z = 1 again.
        a->SetLocalScale({1, 1, 1});
    }
}

// Position and rotation set together are one change: one version step, one notice.
TEST_F(TransformTest, PositionAndRotationSetTogetherAreOneChange) {
    Transform* parent = Make("parent");
    parent->SetPosition({1, 2, 3});
    parent->SetEulerAngles({0, 90, 0});
    Transform* t = Make("t", parent);
    // Taken once the parent is in place, so the step counted below comes from the one call alone.
    const uint64_t before = t->version();
    t->SetPositionAndRotation({4, 5, 6}, Quaternions::Euler(10, 20, 30));
    EXPECT_EQ(t->version(), before + 1);
    EXPECT_VEC3_NEAR(t->position(), Vector3(4, 5, 6));
    EXPECT_SAME_ROTATION(t->rotation(), Quaternions::Euler(10, 20, 30));
}
