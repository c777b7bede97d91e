/*
 * Checks how the debug panel manages its pages, using two probe pages that count their GUI passes
 * and updates and record when they are created and destroyed. Clicks on the toggle and the tabs
 * change the state; the tests then compare the controls drawn, the open page and the counters.
 * Being open and being visible are separate: an open page keeps updating while the panel is
 * collapsed, but is not drawn.
 */
#include "tests/framework/debug/DebugFixture.h"

#include "platform/gui/GUILayout.h"

#include <string>
#include <vector>

using namespace Engine;
using Framework::DebugObject;
using Framework::DebugSystem;

namespace Testing {
namespace {

// Kept outside the pages, so a page's destroy call can still be read after the page is gone.
std::vector<std::string> g_Calls;   // "<name>:<call>" in the order the host made them

// The label it draws, "page " and its name, differs from the tab's text, so a test can tell the
// page from its tab.
class ProbePage : public DebugObject {
public:
    void OnInit() override { g_Calls.push_back(name() + ":init"); }
    void OnGUI() override {
        ++guiPasses;
        GUILayout::Label("page " + name());
    }
    void OnUpdate() override { ++updates; }
    void OnDestroy() override { g_Calls.push_back(name() + ":destroy"); }
    int guiPasses = 0, updates = 0;
};

class DebugSystemTest : public DebugFixture {
protected:
    void SetUp() override {
        DebugFixture::SetUp();
        // Cleared before the pages are added, so the list begins with "A:init".
        g_Calls.clear();
        a = DebugSystem::Add<ProbePage>("A");
        b = DebugSystem::Add<ProbePage>("B");
    }
    ProbePage* a = nullptr;
    ProbePage* b = nullptr;
};

TEST_F(DebugSystemTest, UnitIsAShareOfTheScreenHeightAndSizesTheToggle) {
    EXPECT_EQ(DebugSystem::size(), 43);          // 0.04 × 1080 = 43.2
    Step();
    const GUIControl* toggle = GUISystem::FindControl(">");
    ASSERT_NE(toggle, nullptr);
    // Twice the truncated unit: 2 × 43, not 2 × 43.2.
    EXPECT_FLOAT_EQ(toggle->max.x - toggle->min.x, 86.f);
    EXPECT_FALSE(Shown("A"));                    // collapsed at start: no tabs
    ASSERT_TRUE(Click(">"));
    Step();                                      // the button shows its new label from the next pass
    EXPECT_TRUE(Shown("<"));
    EXPECT_TRUE(Shown("A"));
    EXPECT_TRUE(Shown("B"));
    EXPECT_LT(GUISystem::FindControl("A")->max.x, GUISystem::FindControl("B")->min.x);   // registration order
}

TEST_F(DebugSystemTest, AddingANameTwiceKeepsThePage) {
    // The existing page comes back, and the next check shows that no second init ran.
    EXPECT_EQ(DebugSystem::Add<ProbePage>("A"), a);
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"A:init", "B:init"}));
    EXPECT_EQ(DebugSystem::Get("A"), a);
    EXPECT_EQ(DebugSystem::Get("a"), nullptr);   // names are case-sensitive
    EXPECT_EQ(DebugSystem::instance()->pages().size(), 2u);
}

TEST_F(DebugSystemTest, TabOpensAndClosesItsPageAndOnlyTheOpenPageUpdates) {
    Expand();
    ASSERT_TRUE(Click("A"));
    EXPECT_EQ(DebugSystem::instance()->openPage(), a);
    // The click has already stepped frames, so updates are counted from here.
    const int updates = a->updates;
    Step(5);
    EXPECT_EQ(a->updates, updates + 5);
    EXPECT_EQ(b->updates, 0);
    EXPECT_TRUE(Shown("page A"));
    ASSERT_TRUE(Click("B"));                     // another tab switches
    EXPECT_EQ(DebugSystem::instance()->openPage(), b);
    ASSERT_TRUE(Click("B"));                     // the open page's tab closes it
    EXPECT_EQ(DebugSystem::instance()->openPage(), nullptr);
    const int bUpdates = b->updates;
    Step(5);
    EXPECT_EQ(b->updates, bUpdates);
}

TEST_F(DebugSystemTest, CollapsingHidesButKeepsTheOpenPage) {
    Expand();
    ASSERT_TRUE(Click("A"));
    ASSERT_TRUE(Click("<"));
    Step();
    // Taken after the collapse has taken effect, so the click's own passes are not counted.
    const int passes = a->guiPasses, updates = a->updates;
    Step(3);
    EXPECT_EQ(a->guiPasses, passes);
    EXPECT_EQ(a->updates, updates + 3) << "still open, so still updated";
    EXPECT_FALSE(Shown("page A"));
    EXPECT_EQ(DebugSystem::instance()->openPage(), a);
    host->Press(GUISystem::FindControl(">")->center());
    Step();
    // Looked up again, because the Step in between has run a new GUI pass.
    host->Release(GUISystem::FindControl(">")->center());
    Step();                                      // the pass of the click draws the page again
    EXPECT_TRUE(Shown("page A"));
}

TEST_F(DebugSystemTest, RemoveClosesTheOpenPageAndReportsUnknownNames) {
    Expand();
    ASSERT_TRUE(Click("A"));
    // The page is destroyed here, so the checks that follow go by its name and the recorded calls
    // and leave the pointer alone.
    DebugSystem::Remove("A");
    EXPECT_EQ(DebugSystem::instance()->openPage(), nullptr);
    EXPECT_EQ(DebugSystem::Get("A"), nullptr);
    EXPECT_EQ(g_Calls.back(), "A:destroy");
    // The tab disappears only with the next pass.
    Step();
    EXPECT_FALSE(Shown("A"));
    EXPECT_TRUE(Shown("B"));
    // An unknown name is logged as an error, and the call otherwise returns normally.
    DebugSystem::Remove("nope");
    EXPECT_TRUE(Logged("Can't find out debug:nope.", LogType::Error));
}

TEST_F(DebugSystemTest, DestroyingTheHostDestroysEveryPageInOrder) {
    // Drops the two init entries, leaving only the destroy calls to compare.
    g_Calls.clear();
    // Takes effect within the call, so no Step is needed before the check.
    Object::DestroyImmediate(DebugSystem::instance()->gameObject());
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"A:destroy", "B:destroy"}));
}

}  // namespace
}  // namespace Testing
