/*
 * Exercises UISystem and its panels from template to destruction, with templates served both from
 * bundles and from a resource folder. The fixture writes those files into a temporary content
 * folder, starts the asset system on them and makes the UI root. Tests open panels as ProbePanel,
 * which logs its notifications in a global list, so order and number of calls can be compared.
 * Asynchronous opens are driven by stepping frames until their result shows.
 */
#include "tests/framework/content/ContentFixture.h"

#include "framework/ui/UIDynamicPanel.h"
#include "framework/ui/UISystem.h"
#include "tests/framework/ui/UIRoot.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

#include <filesystem>
#include <fstream>

using namespace Engine;
using namespace Framework;

namespace Testing {
namespace {

std::vector<std::string> g_Calls;   // "<panel name>:<call>"

// Logs a notification before handing it to UIPanel, so a parent's entry precedes those of child
// panels that the base call notifies. Updates are counted instead of logged, which keeps frames
// out of the call list.
class ProbePanel : public UIPanel {
public:
    void OnInit() override { g_Calls.push_back(Tag() + ":init"); }
    void OnEnabled() override {
        g_Calls.push_back(Tag() + ":enabled");
        UIPanel::OnEnabled();
    }
    void OnDisabled() override {
        g_Calls.push_back(Tag() + ":disabled");
        UIPanel::OnDisabled();
    }
    void OnUpdate() override {
        ++updates;
        UIPanel::OnUpdate();
    }
    void OnDestroy() override {
        g_Calls.push_back(Tag() + ":destroy");
        UIPanel::OnDestroy();
    }
    // Falls back to "?" so that logging works even without a game object.
    std::string Tag() const { return gameObject() ? gameObject()->name() : std::string("?"); }
    int updates = 0;
};

// The lookup tests depend on this shape: title holds the one Text, list has none, and hidden
// starts inactive.
const char* kMenu = R"({"name": "menu", "components": [{"type": "RectTransform"}], "children": [
    {"name": "list", "components": [{"type": "RectTransform"}]},
    {"name": "box", "components": [{"type": "RectTransform"}], "children": [
        {"name": "title", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
        {"name": "hidden", "active": false, "components": [{"type": "RectTransform"}]}]}]})";
const char* kItem = R"({"name": "item", "components": [{"type": "RectTransform"}, {"type": "Text"}]})";

class UISystemTest : public ContentTest {
protected:
    void SetUp() override {
        ContentTest::SetUp();
        // The list is global and outlives a test, so calls left from the previous one would spoil
        // the counts.
        g_Calls.clear();
        MakeUIRoot(host);
        PutBundle("ui/menu.bundle", {{"menu", "menu.json", "template", kMenu}});
        PutBundle("ui/item.bundle", {{"item", "item.json", "template", kItem}});
        PutManifest({{"ui/menu.bundle", {}}, {"ui/item.bundle", {}}});
        // Comes after the bundles and the manifest are written, so that they are in place when the
        // asset system starts.
        AssetSystem::Init(kAssetURL, kManifest);
        // A resource folder of the test's own for the resource-folder route.
        previousData = Application::dataPath();
        const auto data = folder.root() / "data";
        // An ofstream does not create folders, so without this the template would silently not be
        // written.
        std::filesystem::create_directories(data / "resources" / "ui");
        std::ofstream(data / "resources" / "ui" / "menu.json") << kMenu;
        Application::SetDataPath(data.string());
        Step();
    }
    // The data path is shared by the whole process; it is put back so that later tests do not look
    // in this test's folder.
    void TearDown() override {
        Application::SetDataPath(previousData);
        ContentTest::TearDown();
    }
    // Matches whole entries, panel name included, such as "menu:init".
    int Count(const std::string& call) const { return static_cast<int>(std::count(g_Calls.begin(), g_Calls.end(), call)); }
    std::string previousData;
};

// The canvas origin is the middle of the screen and one unit is two pixels: the corner (1080,
// 1920) becomes (1080 / 2 - 270, 1920 / 2 - 480) = (270, 480).
TEST_F(UISystemTest, ConvertsBetweenScreenAndCanvasUnits) {
    EXPECT_EQ(UISystem::canvasSize(), Vector2(540.f, 960.f));
    EXPECT_EQ(UISystem::ScreenToUIPoint({1080.f, 1920.f}), Vector2(270.f, 480.f));
    EXPECT_EQ(UISystem::ScreenToUIPoint({540.f, 960.f}), Vector2(0.f, 0.f));
    EXPECT_EQ(UISystem::UIToScreenPoint({0.f, 0.f}), Vector2(540.f, 960.f));
    EXPECT_EQ(UISystem::screenToUIScale(), Vector2(0.5f, 0.5f));
    EXPECT_EQ(UISystem::uiToScreenScale(), Vector2(2.f, 2.f));
    EXPECT_EQ(UISystem::canvas()->planeDistance(), 0.f);
    EXPECT_NE(UISystem::eventSystem(), nullptr);
}

TEST_F(UISystemTest, OpeningTwiceGivesOnePanelAndOneInit) {
    UIPanel* first = UISystem::Open<ProbePanel>("ui/menu.bundle");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->name(), "menu");
    EXPECT_EQ(first->gameObject()->transform()->parent(), UISystem::instance()->transform());
    // Without the second argument closing just hides the panel, so the next open returns the same
    // pointer and does not run OnInit again. With true, as further down, the panel is destroyed
    // and forgotten.
    UISystem::Close("ui/menu.bundle");
    EXPECT_FALSE(first->enabled());
    EXPECT_EQ(UISystem::GetAll().size(), 1u);    // hidden, still loaded
    EXPECT_EQ(UISystem::Open<ProbePanel>("ui/menu.bundle"), first);
    EXPECT_TRUE(first->enabled());
    EXPECT_EQ(Count("menu:init"), 1);
    UISystem::Close("ui/menu.bundle", true);
    EXPECT_TRUE(UISystem::GetAll().empty());
    EXPECT_EQ(Count("menu:destroy"), 1);
    UISystem::Close("not/loaded.bundle", true);  // ignored
}

TEST_F(UISystemTest, AsynchronousOpensShareOneLoadAndCallEachCallbackOnce) {
    std::vector<UIPanel*> got;
    UISystem::OpenCallback a([&](UIPanel* p) { got.push_back(p); });
    UISystem::OpenCallback b([&](UIPanel* p) { got.push_back(p); });
    UISystem::OpenAsync<ProbePanel>("ui/menu.bundle", a);
    UISystem::OpenAsync<ProbePanel>("ui/menu.bundle", b);
    UISystem::OpenAsync<ProbePanel>("ui/menu.bundle", a);   // chained once, now after b
    EXPECT_TRUE(UISystem::loading("ui/menu.bundle"));
    ASSERT_TRUE(StepUntil([] { return !UISystem::loading("ui/menu.bundle"); }));
    // Three requests but two callbacks: handing in a again moves it instead of adding it. The
    // assertion also guards the indexing below.
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0], got[1]);
    EXPECT_EQ(UISystem::GetAll().size(), 1u);
    EXPECT_EQ(Count("menu:init"), 1);
    EXPECT_TRUE(got[0]->enabled());

    UISystem::Close("ui/menu.bundle", true);     // then a new open loads anew
    // No callback here, so the test polls Get until the panel appears. The second init shows that
    // the closed panel was not reused.
    UISystem::OpenAsync<ProbePanel>("ui/menu.bundle");
    ASSERT_TRUE(StepUntil([] { return UISystem::Get("ui/menu.bundle") != nullptr; }));
    EXPECT_EQ(Count("menu:init"), 2);
}

TEST_F(UISystemTest, ResourceFolderRouteAndMissingTemplates) {
    UIPanel* got = nullptr;
    // The final false selects the resource folder; the path then has no extension and finds
    // resources/ui/menu.json under the data path.
    UISystem::OpenAsync<ProbePanel>("ui/menu", UISystem::OpenCallback([&](UIPanel* p) { got = p; }), false);
    ASSERT_TRUE(StepUntil([&] { return got != nullptr; }));
    EXPECT_EQ(got->name(), "menu");
    EXPECT_EQ(UISystem::Get("ui/menu"), got);
    EXPECT_EQ(UISystem::Open<ProbePanel>("ui/nothing", false), nullptr);
    EXPECT_TRUE(Logged("UISystem can't open ui/nothing: its template could not be loaded.", LogType::Error));
    bool called = false;
    // A failed asynchronous open still calls back, with null, so a caller waiting on it is not
    // left hanging.
    UISystem::OpenAsync<ProbePanel>("ui/nothing.bundle", UISystem::OpenCallback([&](UIPanel* p) {
                                        called = true;
                                        EXPECT_EQ(p, nullptr);
                                    }));
    ASSERT_TRUE(StepUntil([&] { return called; }));
    EXPECT_FALSE(UISystem::loading("ui/nothing.bundle"));   // a later open may try again
}

TEST_F(UISystemTest, OnlyShownPanelsUpdate) {
    auto* menu = UISystem::Open<ProbePanel>("ui/menu.bundle");
    Step(3);
    EXPECT_EQ(static_cast<ProbePanel*>(menu)->updates, 3);
    // The panel is hidden but stays loaded, so its counter can still be read and must stand at 3
    // after three more frames.
    UISystem::Close("ui/menu.bundle");
    Step(3);
    EXPECT_EQ(static_cast<ProbePanel*>(menu)->updates, 3);
}

TEST_F(UISystemTest, ChildLookupsAndTheirReports) {
    UIPanel* menu = UISystem::Open<ProbePanel>("ui/menu.bundle");
    // Drops what opening logged, so the emptiness check below covers the lookups alone.
    logs.clear();
    EXPECT_EQ(menu->GetChild(""), menu->transform());
    EXPECT_EQ(menu->GetChild("box/title")->gameObject()->name(), "title");
    EXPECT_TRUE(logs.empty());
    EXPECT_EQ(menu->GetChild("box/nope"), nullptr);
    EXPECT_TRUE(Logged("menu can't get child component:box/nope.", LogType::Error));
    EXPECT_NE(menu->GetComponent<Text>("box/title"), nullptr);
    EXPECT_EQ(menu->GetComponent<Text>("list"), nullptr);
    EXPECT_TRUE(Logged("menu can't get Text component:list.", LogType::Error));
    logs.clear();
    EXPECT_EQ(menu->GetComponent<Text>("missing"), nullptr);
    EXPECT_EQ(logs.size(), 1u);                  // the child's report only
    // Inactive objects are found too: hidden is switched off in the template.
    EXPECT_NE(menu->GetComponentInChildren<RectTransform>("box/hidden"), nullptr);
    EXPECT_EQ(menu->GetComponentsInChildren<Text>()->size(), 1u);
    // A missing child gives no value at all, while an existing child without a Text gives an empty
    // list. Callers can tell the two apart.
    EXPECT_FALSE(menu->GetComponents<Text>("missing").has_value());
    EXPECT_TRUE(menu->GetComponents<Text>("list")->empty());
}

TEST_F(UISystemTest, ChildPanelsHearEnabledAndDisabled) {
    UIPanel* menu = UISystem::Open<ProbePanel>("ui/menu.bundle");
    UIPanel* box = menu->GetPanel<ProbePanel>("box");
    EXPECT_EQ(box->bundleName(), "box");                       // the path stands in for a bundle name
    UIPanel* hidden = menu->GetPanel<ProbePanel>("box/hidden", "named");
    EXPECT_EQ(hidden->bundleName(), "named");
    // Both count as panels of menu, even though hidden lies below box in the scene.
    EXPECT_EQ(menu->panelCount(), 2);
    g_Calls.clear();
    menu->SetEnabled(true);                      // already on: notified again
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"menu:enabled", "box:enabled"}));   // not the inactive one
    g_Calls.clear();
    // Unlike enabling, disabling also reaches the panel on the inactive object, after its parent
    // and in the order the panels were added.
    menu->SetEnabled(false);
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"menu:disabled", "box:disabled", "hidden:disabled"}));
}

TEST_F(UISystemTest, DynamicPanelReusesItsSubPanels) {
    UIPanel* menu = UISystem::Open<ProbePanel>("ui/menu.bundle");
    UIDynamicPanel* list = menu->GetDynamicPanel<ProbePanel>("ui/item.bundle", "list");
    ASSERT_NE(list, nullptr);
    UIPanel* first = list->Add();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->enabled());
    EXPECT_EQ(first->name(), "item");
    EXPECT_EQ(first->bundleName(), "ui/item.bundle");
    Transform* container = menu->GetChild("list");
    EXPECT_EQ(first->gameObject()->transform()->parent(), container);
    // Removing hides the sub-panel and takes it out of the count but keeps its object, which the
    // next Add hands out again.
    list->Remove(first);
    EXPECT_FALSE(first->enabled());
    EXPECT_EQ(list->panelCount(), 0);
    EXPECT_EQ(list->Add(), first);
    EXPECT_EQ(container->childCount(), 1);       // one scene object
    g_Calls.clear();
    list->SetEnabled(false);                     // the sub-panels hear nothing
    EXPECT_TRUE(g_Calls.empty());
    list->SetEnabled(true);
    // The first sub-panel is in use, so this one is new. With two in use, the destruction below
    // logs 2 × 2 = 4 calls.
    UIPanel* second = list->Add();
    g_Calls.clear();
    list->OnDestroy();
    // Each sub-panel in use hears OnDestroy twice: from the list, then from the pool.
    EXPECT_EQ(Count("item:destroy"), 4);
    (void)second;
    // A bundle that can't be loaded gives null instead of an empty list panel.
    EXPECT_EQ(menu->GetDynamicPanel<ProbePanel>("ui/none.bundle", "list"), nullptr);
}

}  // namespace
}  // namespace Testing
