/*
 * Checks a paged scroll view, first its snapping arithmetic alone and then a live view of five
 * pages on a headless canvas. Build makes the host, the view and the pages; the tests then move
 * the view through Page, which sets a target reached over the following steps, or through begin,
 * drag and end calls with a hand-made pointer event. Ending a drag chooses the target from where
 * the view was let go. Dragging past an end can reorder the pages, so they are told apart by name,
 * while page numbers and toggles keep the original order.
 */
#include "framework/ui/UIScrollPage.h"
#include "framework/ui/UISystem.h"
#include "tests/framework/ui/UIRoot.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/ui/PointerEventData.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/ToggleGroup.h"
#include "tests/support/EngineTest.h"

using namespace Engine;
using namespace Framework;

namespace Testing {
namespace {

TEST(UIScrollPageSnapTest, EndOfDragSnapsToTheNearestPageHalfWayGoingLower) {
    // Five pages lie 1 / 4 = 0.25 apart: 0.6 is 2.4 pages and gives page 2, and 0.625 is exactly
    // 2.5 and also gives 2. Positions outside 0 to 1 wrap, so -0.1 counts as 0.9 (3.6 pages, page
    // 4) and 2.26 as 0.26 (page 1). A hair over 1 still counts as the end, and a single page,
    // which has no spacing to divide by, gives 0.
    const struct {
        float p;
        int pages;
        int page;
        float target;
    } cases[] = {
        {0.6f, 5, 2, 0.5f}, {0.625f, 5, 2, 0.5f}, {-0.1f, 5, 4, 1.f}, {0.f, 5, 0, 0.f},
        {1.f, 5, 4, 1.f},   // let go on the last page: it stays there
        {0.99999f, 5, 4, 1.f}, {1.00001f, 5, 4, 1.f}, {1.1f, 5, 0, 0.f},
        {0.9f, 5, 4, 1.f},  {0.3f, 1, 0, 0.f},   {2.26f, 5, 1, 0.25f},
    };
    for (const auto& c : cases) {
        const auto [page, target] = UIScrollPage::SnapTarget(c.p, c.pages);
        EXPECT_EQ(page, c.page) << c.p;
        EXPECT_FLOAT_EQ(target, c.target) << c.p;
    }
}

// A 200 × 100 view of five 200-wide pages on a 540 × 960 canvas over a 1080 × 1920 screen.
class UIScrollPageTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Build(1.f / 60.f);
    }
    // The view and its pages on a new host stepping frames of `frameTime` seconds.
    void Build(float frameTime) {
        // Replaces the host made by the base SetUp or an earlier Build. contentObject and scroll
        // are set again below, so pointers taken before a second Build must not be used after it.
        GameObject* ui = MakeUIRoot(host, frameTime);

        GameObject* view = GameObject::CreateWith<RectTransform>("pages");
        view->transform()->SetParent(ui->transform(), false);
        Rect(view)->SetSizeDelta({200.f, 100.f});
        GameObject* dots = GameObject::CreateWith<RectTransform>("dots");
        dots->transform()->SetParent(view->transform(), false);
        dots->AddComponent<ToggleGroup>();
        GameObject* dot = GameObject::CreateWith<RectTransform>("dot");
        dot->transform()->SetParent(view->transform(), false);
        dot->AddComponent<Toggle>();
        // Only this one inactive dot is made here, yet the tests find a toggle for each page under
        // "dots": the others come from the component.
        dot->SetActive(false);
        contentObject = GameObject::CreateWith<RectTransform>("content");
        contentObject->transform()->SetParent(view->transform(), false);
        for (int i = 0; i < 5; ++i) AddPage();
        scroll = view->AddComponent<UIScrollPage>();
        scroll->SetContent(Rect(contentObject));
        scroll->vertical = false;
        // Lets the view stand outside 0 to 1, which the wrapping test needs; the clamped test
        // overrides it.
        scroll->movementType = ScrollRect::MovementType::Unrestricted;
        Step();
        scroll->Page(0, true);                   // the first page, whatever the content's start
        Step();
    }
    // Valid only for objects created with a RectTransform, as all of the fixture's are.
    static RectTransform* Rect(GameObject* go) { return static_cast<RectTransform*>(go->transform()); }
    void AddPage() {
        const int n = contentObject->transform()->childCount();
        GameObject* page = GameObject::CreateWith<RectTransform>("page" + std::to_string(n));
        page->transform()->SetParent(contentObject->transform(), false);
        // With the pivot on the left edge the content grows to the right, and the pages already
        // there stay in place. Five pages make it 1000 wide, which leaves 800 to scroll in a 200
        // view: 0.25 a page.
        Rect(contentObject)->SetPivot({0.f, 0.5f});
        Rect(contentObject)->SetSizeDelta({200.f * static_cast<float>(n + 1), 100.f});
    }
    // Gives -1 when no toggle is on. A second lit one fails the test but does not stop the search,
    // so the last one found is returned.
    int LitToggle() const {
        int lit = -1;
        for (size_t i = 0; i < scroll->toggles().size(); ++i)
            if (scroll->toggles()[i]->isOn()) {
                EXPECT_EQ(lit, -1) << "two toggles on";
                lit = static_cast<int>(i);
            }
        return lit;
    }
    // Looks up by current place among the children; the name stays with a page when wrapping moves
    // it.
    std::string PageAt(int index) const { return contentObject->transform()->GetChild(index)->gameObject()->name(); }

    GameObject* contentObject = nullptr;
    UIScrollPage* scroll = nullptr;
};

TEST_F(UIScrollPageTest, OneToggleEachPageFollowingThePageCount) {
    ASSERT_EQ(scroll->toggles().size(), 5u);
    EXPECT_EQ(LitToggle(), 0);
    EXPECT_EQ(scroll->toggles()[0]->transform()->parent()->gameObject()->name(), "dots");
    // Numbers outside the range are clamped, not wrapped: 7 becomes 4 here, and -3 becomes 0
    // below.
    scroll->Page(7);
    EXPECT_EQ(scroll->page(), 4);
    EXPECT_EQ(LitToggle(), 4);
    AddPage();
    Step();
    ASSERT_EQ(scroll->toggles().size(), 6u);
    EXPECT_EQ(LitToggle(), 4);
    scroll->Page(-3, true);
    EXPECT_EQ(scroll->page(), 0);
    Step();
    EXPECT_FLOAT_EQ(scroll->horizontalNormalizedPosition(), 0.f);
}

TEST_F(UIScrollPageTest, GlidesToTheTargetByTheElasticityEachFrame) {
    for (const float frameTime : {1.f / 60.f, 1.f / 20.f}) {   // per frame, whatever the frame's length
        // SetUp has already built the view for the first frame time. The exact comparison holds
        // because both sides are the same float expression.
        if (frameTime != 1.f / 60.f) Build(frameTime);
        // Each step covers half of what is left: from 0 towards 1 that is 0.5, then 0.75. It is
        // set inside the loop because Build makes a new component.
        scroll->elasticity = 0.5f;
        scroll->Page(4);                         // from outside: the view goes there too
        EXPECT_FLOAT_EQ(scroll->targetPosition(), 1.f);
        Step();
        EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 0.5f, 1e-3f) << frameTime;
        Step();
        EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 0.75f, 1e-3f) << frameTime;
        // Page 2 of five lies at 2 / 4 = 0.5. A glide from 0.75 would be only at 0.625 after one
        // step, so reaching 0.5 shows the jump.
        scroll->Page(2, true);
        Step();
        EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 0.5f, 1e-3f) << frameTime;
    }
}

TEST_F(UIScrollPageTest, AClampedViewDraggedPastItsEndStaysOnTheLastPage) {
    scroll->movementType = ScrollRect::MovementType::Clamped;
    PointerEventData e;
    e.button = PointerButton::Left;
    e.position = {900.f, 960.f};
    e.pressPosition = e.position;
    scroll->OnBeginDrag(e);
    // 3900 pixels to the left are 1950 canvas units at two pixels a unit, well over the 800 there
    // are to scroll.
    e.position = {-3000.f, 960.f};               // far beyond the last page
    scroll->OnDrag(e);
    EXPECT_FLOAT_EQ(scroll->horizontalNormalizedPosition(), 1.f);
    scroll->OnEndDrag(e);
    EXPECT_FLOAT_EQ(scroll->targetPosition(), 1.f);
    EXPECT_EQ(scroll->page(), 4);
    EXPECT_EQ(LitToggle(), 4);
    // Enough steps for a wrong target to show: a view sent to page 0 would have left 1 by then.
    Step(10);
    EXPECT_FLOAT_EQ(scroll->horizontalNormalizedPosition(), 1.f) << "no glide back to the first page";
}

TEST_F(UIScrollPageTest, DraggingPastTheStartWrapsAndLightsThePageOrderToggle) {
    PointerEventData e;
    e.button = PointerButton::Left;
    e.position = {540.f, 960.f};
    e.pressPosition = e.position;
    scroll->OnBeginDrag(e);
    EXPECT_TRUE(scroll->isDraging());
    // Moves the view without moving the pointer. The drag that follows still counts from position
    // 0, where it began, which is why one page of shift ends at 0.25 and not at 0.15.
    scroll->SetHorizontalNormalizedPosition(-0.1f);   // pulled right past the first page
    scroll->OnDrag(e);
    EXPECT_EQ(PageAt(0), "page4");               // the last page moved in front
    EXPECT_EQ(PageAt(1), "page0");
    // The pointer was shifted one view width (400 pixels) left: the content moved with it, so
    // the first page still sits under the pointer, now one place further right.
    EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 0.25f, 1e-3f);
    scroll->OnEndDrag(e);
    EXPECT_FALSE(scroll->isDraging());
    // The order is now page4, page0, page1 and so on, so the place at 0.25 holds page0.
    EXPECT_FLOAT_EQ(scroll->targetPosition(), 0.25f);
    EXPECT_EQ(scroll->page(), 0);                // page0, in page order, not its place 1
    EXPECT_EQ(LitToggle(), 0);

    scroll->gameObject()->SetActive(false);      // disabling restores the page order
    EXPECT_EQ(PageAt(0), "page0");
    EXPECT_EQ(PageAt(4), "page4");
    // The target follows the restored order: page0 is back at place 0, so its position is 0 again.
    EXPECT_FLOAT_EQ(scroll->targetPosition(), 0.f);
}

}  // namespace
}  // namespace Testing
