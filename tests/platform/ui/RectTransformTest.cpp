/*
 * Checks how anchors, pivot, anchored position and size delta resolve into a rect in the
 * rectangle's own space and a local position in its parent's. The tests build small trees from
 * Parent() and Child() without a canvas, change one input and read the derived values back. They
 * also cover the reverse path, from a moved transform to its anchored position, and when the rect
 * version may rise.
 */
#include "platform/core/Instantiate.h"
#include "tests/platform/ui/UIFixture.h"

#include <gmock/gmock.h>

using namespace Engine;

namespace {

class RectTransformTest : public Testing::EngineTest {
protected:
    // A 400×300 parent with its pivot at its lower-left corner, so its rect runs from (0,0) to (400,300).
    RectTransform* Parent() {
        auto* p = GameObject::CreateWith<RectTransform>("parent")->GetComponent<RectTransform>();
        p->SetPivot({0.f, 0.f});
        p->SetSizeDelta({400.f, 300.f});
        return p;
    }
    static RectTransform* Child(RectTransform* parent) {
        auto* c = GameObject::CreateWith<RectTransform>("child")->GetComponent<RectTransform>();
        // Passing false keeps the child's own layout values instead of its world place. With the
        // default anchors the child hangs from the parent's centre.
        c->SetParent(parent, false);
        return c;
    }
};

TEST_F(RectTransformTest, AnchorsPivotPositionAndSizeGiveRectAndPlacement) {
    struct Case {
        const char* what;
        Vector2 anchorMin, anchorMax, pivot, anchored, sizeDelta;
        UIRect rect;           // own space, relative to the pivot
        Vector2 localPosition; // in the parent's space (parent pivot at its lower-left)
    };
    // Size is the anchor span times the parent's size, plus sizeDelta; the rect starts at minus
    // pivot times size. For the top bar that is 400 * 1 + 0 = 400 by 300 * 0 + 120 = 120, starting
    // at (-200, -120). Its pivot lies halfway along the anchor span, x = 200, and 20 below the top
    // edge, y = 300 - 20 = 280.
    const Case cases[] = {
        {"centred point anchor", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {-50, -25, 100, 50}, {200, 150}},
        {"offset from the centre", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, -20}, {100, 50}, {-50, -25, 100, 50}, {210, 130}},
        {"top-left corner, pivot top-left", {0, 1}, {0, 1}, {0, 1}, {5, -5}, {80, 40}, {0, -40, 80, 40}, {5, 295}},
        {"stretched full", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {-200, -150, 400, 300}, {200, 150}},
        {"stretched with 10 inset", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20}, {-190, -140, 380, 280}, {200, 150}},
        {"top bar 120 high", {0, 1}, {1, 1}, {0.5f, 1}, {0, -20}, {0, 120}, {-200, -120, 400, 120}, {200, 280}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RectTransform* child = Child(Parent());
        child->SetAnchors(c.anchorMin, c.anchorMax);
        child->SetPivot(c.pivot);
        child->SetAnchoredPosition(c.anchored);
        child->SetSizeDelta(c.sizeDelta);
        EXPECT_EQ(child->rect(), c.rect);
        EXPECT_FLOAT_EQ(child->localPosition().x, c.localPosition.x);
        EXPECT_FLOAT_EQ(child->localPosition().y, c.localPosition.y);
    }
}

TEST_F(RectTransformTest, ChildrenFollowTheParentRectWhenItChanges) {
    RectTransform* parent = Parent();
    RectTransform* stretched = Child(parent);
    stretched->Stretch(10.f);
    RectTransform* topRight = Child(parent);
    topRight->SetAnchors({1, 1}, {1, 1});
    topRight->SetPivot({1, 1});
    topRight->SetSizeDelta({50, 50});
    RectTransform* grandchild = Child(stretched);
    grandchild->Stretch();

    // The change has to pass through stretched to the grandchild: 600 - 2 * 10 = 580 and 500 - 2 *
    // 10 = 480, which the grandchild fills in full.
    parent->SetSizeDelta({600.f, 500.f});

    EXPECT_EQ(stretched->rect().size(), Vector2(580.f, 480.f));
    EXPECT_EQ(grandchild->rect().size(), Vector2(580.f, 480.f));
    EXPECT_EQ(Vector2(topRight->localPosition()), Vector2(600.f, 500.f));   // still in the corner
    EXPECT_EQ(topRight->rect().size(), Vector2(50.f, 50.f));
}

TEST_F(RectTransformTest, LayoutRunsOnlyWhenItsInputsChange) {
    RectTransform* parent = Parent();
    RectTransform* stretched = Child(parent);
    stretched->Stretch();
    RectTransform* fixed = Child(parent);
    // Read after the setup, so that a later difference can come from the steps below alone.
    const uint64_t s0 = stretched->rectVersion(), f0 = fixed->rectVersion();

    parent->SetAnchoredPosition({30.f, 40.f});   // moving the parent reshapes nothing
    parent->SetSizeDelta({400.f, 300.f});        // the same size again
    fixed->SetSizeDelta(fixed->sizeDelta());
    EXPECT_EQ(stretched->rectVersion(), s0);
    EXPECT_EQ(fixed->rectVersion(), f0);

    // The fixed child moves from x 200 to 205 with the parent's centre, yet its version stays:
    // moving a rectangle does not count as reshaping it.
    parent->SetSizeDelta({410.f, 300.f});
    EXPECT_GT(stretched->rectVersion(), s0);     // follows the parent's width
    EXPECT_EQ(fixed->rectVersion(), f0);         // anchored at a point: its size is its own
}

TEST_F(RectTransformTest, MovingTheTransformMovesTheAnchoredPosition) {
    RectTransform* parent = Parent();
    RectTransform* child = Child(parent);
    // With both anchors on the corner that is also the parent's pivot, local and anchored position
    // are the same numbers.
    child->SetAnchors({0, 0}, {0, 0});

    child->SetLocalPosition({30.f, 70.f, 0.f});
    EXPECT_EQ(child->anchoredPosition(), Vector2(30.f, 70.f));

    parent->SetPosition({1000.f, 0.f, 0.f});
    // World places: 1010 - 1000 leaves 10 across, and 20 - 0 leaves 20 up.
    child->SetPosition({1010.f, 20.f, 0.f});
    EXPECT_EQ(child->anchoredPosition(), Vector2(10.f, 20.f));
}

TEST_F(RectTransformTest, ReparentingKeepsAnchoredPositionUnlessWorldPlaceIsKept) {
    RectTransform* a = Parent();
    RectTransform* b = Parent();
    b->SetPosition({500.f, 0.f, 0.f});
    b->SetSizeDelta({200.f, 100.f});

    RectTransform* kept = Child(a);
    kept->SetAnchoredPosition({5.f, 6.f});
    kept->SetParent(b, false);
    EXPECT_EQ(kept->anchoredPosition(), Vector2(5.f, 6.f));
    EXPECT_EQ(Vector2(kept->localPosition()), Vector2(105.f, 56.f));   // b's centre plus the offset

    RectTransform* placed = Child(a);
    const Vector3 world = placed->position();
    // With a at the origin its centre is (200, 150) in the world. Less b's position (500, 0) and
    // half of b's size (100, 50), the anchored position becomes (-400, 100).
    placed->SetParent(b, true);
    EXPECT_NEAR(glm::distance(placed->position(), world), 0.f, 1e-4f);
    EXPECT_EQ(placed->anchoredPosition(), Vector2(world) - Vector2(500.f, 0.f) - Vector2(100.f, 50.f));
}

TEST_F(RectTransformTest, InstantiateCopiesTheLayoutOfEveryRectangle) {
    RectTransform* parent = Parent();
    RectTransform* child = Child(parent);
    child->SetAnchors({0, 1}, {1, 1});
    child->SetPivot({0.5f, 1.f});
    child->SetAnchoredPosition({0.f, -20.f});
    child->SetSizeDelta({-10.f, 60.f});

    GameObject* copy = Instantiate(parent->gameObject());
    // The cast also shows that the copied child is still a RectTransform and not a plain
    // Transform.
    auto* copyChild = dynamic_cast<RectTransform*>(copy->transform()->GetChild(0));
    ASSERT_NE(copyChild, nullptr);
    EXPECT_EQ(copyChild->anchorMin(), child->anchorMin());
    EXPECT_EQ(copyChild->anchorMax(), child->anchorMax());
    EXPECT_EQ(copyChild->pivot(), child->pivot());
    EXPECT_EQ(copyChild->anchoredPosition(), child->anchoredPosition());
    // sizeDelta is not compared by itself; it shows here, in a rect 400 - 10 = 390 wide and 60
    // high.
    EXPECT_EQ(copyChild->rect(), child->rect());
    EXPECT_EQ(copyChild->localPosition(), child->localPosition());
}

}  // namespace
