/*
 * Drives the immediate-mode GUI the way a user would. A test stores a lambda in the fixture's
 * drawer, steps frames so that the GUI pass runs it, then clicks, scrolls or types and checks what
 * the lambda recorded or where its controls landed. The lambdas capture test locals by reference,
 * so no frame may be stepped once a test body has returned. The rich text parser is tested on its
 * own without a world, and the last test puts canvas UI beneath the GUI to see which of them gets
 * a click.
 */
#include "tests/platform/gui/GUIFixture.h"

#include "platform/gui/GUILayout.h"
#include "platform/gui/RichText.h"
#include "platform/input/Input.h"
#include "platform/ui/FontLibrary.h"
#include "tests/support/AllocationCounter.h"

#include <imgui.h>

#include <stdexcept>

using namespace Engine;

namespace Testing {
namespace {

TEST(RichTextTest, SplitsTagsIntoRunsAndShowsMalformedTagsAsText) {
    struct Case {
        std::string text;
        std::vector<std::string> texts;
        std::vector<int> sizes;
    };
    // A size of 0 means that no size tag covers the run. In the third case the colour closes
    // first, so " left" still has the outer 50. An unclosed or unknown opening tag stays in the
    // text, while a line feed ends a run and is itself dropped.
    const std::vector<Case> cases{
        {"plain", {"plain"}, {0}},
        {"<size=50>big</size> small", {"big", " small"}, {50, 0}},
        {"<size=50><color=blue>5s</color> left</size>", {"5s", " left"}, {50, 50}},
        {"a<b and <size=x>c", {"a<b and <size=x>c"}, {0}},
        {"<color=nosuch>x</color>", {"<color=nosuch>x"}, {0}},
        {"one\ntwo", {"one", "two"}, {0, 0}},
    };
    // Shared by all the parses: the count check below holds only if Parse replaces the earlier
    // runs instead of adding to them.
    std::vector<RichTextRun> runs;
    for (const Case& c : cases) {
        RichText::Parse(c.text, runs);
        ASSERT_EQ(runs.size(), c.texts.size()) << c.text;
        for (size_t i = 0; i < runs.size(); ++i) {
            EXPECT_EQ(runs[i].text, c.texts[i]) << c.text;
            EXPECT_EQ(runs[i].size, c.sizes[i]) << c.text;
        }
    }
    // Eight hex digits carry alpha in the last two: 80 is 128, hence 128 / 255 below.
    RichText::Parse("<color=red>r</color><color=#00FF0080>g</color>w", runs);
    // Stops here on a wrong count, since the lines below index three runs and dereference two
    // optional colours.
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(*runs[0].color, Color::Red());
    EXPECT_EQ(*runs[1].color, Color(0.f, 1.f, 0.f, 128.f / 255.f));
    EXPECT_FALSE(runs[2].color.has_value());
    EXPECT_TRUE(runs[0].lineBreak == false);
    EXPECT_FALSE(RichText::HasTags("[Log] a < b > c"));
}

TEST_F(GUIFixture, ButtonClickIsReportedOnceOnReleaseOverIt) {
    int clicks = 0;
    drawer->draw = [&] {
        if (GUILayout::Button("Press", GUILayout::Width(200.f))) ++clicks;
    };
    Step();
    Click(FromTop(190.f, 8.f));                  // near the right edge of the 200-pixel button
    EXPECT_EQ(clicks, 1);
    // A click that stayed reported after its frame would raise the count during these idle frames.
    Step(3);
    EXPECT_EQ(clicks, 1);
    Click(FromTop(230.f, 8.f));                  // beside it
    EXPECT_EQ(clicks, 1);
}

TEST_F(GUIFixture, RowPlacesButtonsSideBySideAtTheirFixedWidths) {
    std::vector<int> clicked;
    drawer->draw = [&] {
        GUILayout::BeginHorizontal("Box", GUILayout::Width(540.f));
        // The three buttons share one label, so they must be told apart by their place in the row;
        // the index pushed says which one answered.
        for (int i = 0; i < 3; ++i)
            if (GUILayout::Button("B", GUILayout::Width(100.f))) clicked.push_back(i);
        GUILayout::EndHorizontal();
        if (GUILayout::Button("Below", GUILayout::Width(100.f))) clicked.push_back(9);
    };
    Step();
    // Box padding 4, then buttons of 100 with 4 between: the third starts at 4 + 2 × 104.
    Click(FromTop(4.f + 2.f * 104.f + 50.f, 12.f));
    // 4 + 50 is the middle of the first button, which spans 4 to 104. Clicking the third before
    // the first makes the order in the list meaningful.
    Click(FromTop(54.f, 12.f));
    EXPECT_EQ(clicked, (std::vector<int>{2, 0}));
    EXPECT_TRUE(GUISystem::pointerOverGUI());    // the pointer is still over the row's box
    // No button is held, so this only moves the pointer. 500 is past the third button's right edge
    // at 312 but within the 540-pixel box.
    host->Release(FromTop(500.f, 12.f));         // over the row's empty end: still the box
    Step();
    EXPECT_TRUE(GUISystem::pointerOverGUI());
    host->Release(FromTop(300.f, 600.f));
    Step();
    EXPECT_FALSE(GUISystem::pointerOverGUI());
}

TEST_F(GUIFixture, WhatDoesNotFitTheScreenGoesOntoNewLines) {
    int clicked = -1;
    Vector2 scroll{0.f, 0.f};
    const std::string words = "a label far too long for one line of a phone screen, so it wraps at the edge";
    const std::string path = "/a/path/that/is/longer/than/the/whole/scroll/view/is/wide/file.log";
    drawer->draw = [&] {
        GUILayout::BeginHorizontal("Box");       // six buttons of 100: five fit in 540 - 2 × 4
        // Five take 5 × 100 + 4 × 4 = 516 of the 532 pixels inside the padding. A sixth would need
        // 620, so it starts a second line. The labels differ because the controls are looked up by
        // label below.
        for (int i = 0; i < 6; ++i)
            if (GUILayout::Button("B" + std::to_string(i), GUILayout::Width(100.f))) clicked = i;
        GUILayout::EndHorizontal();
        GUILayout::Label(words);
        GUILayout::BeginScrollView(scroll, "Box", GUIOptions{300.f, 300.f});
        // The path has no spaces, so it can fit the view only by breaking inside the word.
        GUILayout::TextArea(std::string_view(path));
        GUILayout::EndScrollView();
    };
    Step(2);
    const GUIControl* fifth = GUISystem::FindControl("B4");
    const GUIControl* sixth = GUISystem::FindControl("B5");
    ASSERT_TRUE(fifth && sixth);
    EXPECT_FLOAT_EQ(fifth->min.x, 4.f + 4.f * 104.f);
    EXPECT_FLOAT_EQ(sixth->min.x, 4.f) << "the row's second line";
    // Screen y grows upwards, so the lower line has the smaller values: the top of B5 must be
    // below the bottom of B4.
    EXPECT_LT(sixth->max.y, fifth->min.y);
    // The control's rectangle is already in screen pixels from the bottom, so it goes to Click
    // without FromTop.
    Click(sixth->center());
    EXPECT_EQ(clicked, 5);

    const GUIControl* label = GUISystem::FindControl(words);
    ASSERT_NE(label, nullptr);
    EXPECT_LE(label->max.x, 540.f);
    EXPECT_GT(label->max.y - label->min.y, 2.f * 16.f) << "on more lines than one";
    const GUIControl* area = GUISystem::FindControl(path);
    ASSERT_NE(area, nullptr);
    EXPECT_LE(area->max.x, 300.f) << "inside the scroll view";
    EXPECT_GT(area->max.y - area->min.y, 2.f * 16.f);
}

TEST_F(GUIFixture, ScrollViewFollowsItsVectorAndTheWheel) {
    Vector2 position{0.f, 0.f};
    drawer->draw = [&] {
        GUILayout::BeginScrollView(position, "Box", GUIOptions{300.f, 200.f});
        // Sixty lines overflow the 200-pixel view, which leaves room to scroll to 120 and beyond.
        for (int i = 0; i < 60; ++i) GUILayout::Label("line");
        GUILayout::EndScrollView();
    };
    Step(2);
    EXPECT_EQ(position, Vector2(0.f, 0.f));
    // The vector works both ways: a value set here must survive the next passes, and the wheel's
    // movement must come back through it.
    position = {0.f, 120.f};                     // the caller scrolls
    Step(2);
    EXPECT_FLOAT_EQ(position.y, 120.f);
    // The wheel acts on the view under the pointer, so the pointer first goes inside the 300 × 200
    // area.
    Input::QueueMouseMove(FromTop(100.f, 100.f));
    Input::QueueScroll(-1.f);                    // one notch down
    Step(2);
    EXPECT_GT(position.y, 120.f);
}

TEST_F(GUIFixture, TextFieldTakesTypedTextAfterAClick) {
    std::string text = "ab";
    bool edited = false;
    // Accumulated with |= because a later pass without a change would otherwise overwrite the one
    // that reported the edit.
    drawer->draw = [&] { edited |= GUILayout::TextField(text, GUILayout::Width(300.f)); };
    Step();
    // The click gives the field the keyboard. It lands to the right of the short text, so the
    // typed letters are appended.
    Click(FromTop(150.f, 10.f));
    Input::QueueText("cd");
    Step(2);
    EXPECT_TRUE(edited);
    EXPECT_EQ(text, "abcd");
}

TEST_F(GUIFixture, RichTextSizeIsBakedForTheNextPassAndSteadyPassesDoNotAllocate) {
    Vector2 scroll{0.f, 0.f};
    std::string input = "typed";
    drawer->draw = [&] {
        GUILayout::BeginHorizontal("Box", GUILayout::Width(540.f));
        GUILayout::Button("Log (3)", GUILayout::Width(120.f));
        GUILayout::EndHorizontal();
        GUILayout::Label("<size=50><color=blue>5s后开始</color></size>");
        GUILayout::BeginScrollView(scroll, "Box", GUILayout::Height(300.f));
        GUILayout::TextArea(std::string_view("CPU:\tsomething"));
        GUILayout::EndScrollView();
        GUILayout::TextArea(input);
    };
    const int before = GUISystem::bakedFontSizes();
    Step(2);
    EXPECT_EQ(GUISystem::bakedFontSizes(), before + 1);
    // Warm-up: buffers may still grow in these passes, so the counter starts only after them. The
    // lambda must not allocate either, as that would be counted too.
    Step(5);
    AllocationCounter counter;
    Step(10);
    EXPECT_EQ(counter.count(), 0u);
    // Shows that the passes without allocations really drew something.
    EXPECT_GT(GUISystem::drawnVertices(), 0);
}

TEST_F(GUIFixture, GlyphsOutsideTheDefaultFaceAreBakedFromTheFallbackFaceOnceAsked) {
    if (Engine::FontLibrary::Find(Engine::FontLibrary::fallbackFontFile()).empty()) GTEST_SKIP() << "no fallback face installed";
    const ImWchar hou = 0x540E;   // 后
    auto baked = [&] {
        // Looks the glyph up without fallback, since the ordinary lookup would answer with a
        // substitute glyph and hide that this one is absent.
        for (ImFont* font : ImGui::GetIO().Fonts->Fonts)
            if (font->FindGlyphNoFallback(hou)) return true;
        return false;
    };
    // Text that does not need the glyph comes first, to show that it is not baked ahead of need.
    drawer->draw = [&] { GUILayout::Label("ready"); };
    Step(2);
    EXPECT_FALSE(baked());
    drawer->draw = [&] { GUILayout::Label("5s后开始"); };
    Step(2);
    EXPECT_TRUE(baked());
}

TEST_F(GUIFixture, PassStaysUsableAfterAnOnGUIThatThrowsInsideARow) {
    int clicks = 0;
    bool fail = true;
    drawer->draw = [&] {
        if (GUILayout::Button("Go", GUILayout::Width(200.f))) ++clicks;
        GUILayout::BeginHorizontal("Box");
        // Leaves the row open, as EndHorizontal is skipped. The next pass must not inherit that
        // row, or the button's place and its clicks could be disturbed.
        if (fail) throw std::runtime_error("page failed");
        GUILayout::EndHorizontal();
    };
    Step(2);
    fail = false;
    Click(FromTop(100.f, 8.f));
    EXPECT_EQ(clicks, 1);
}

TEST_F(GUIFixture, ControlsOutsideThePassDoNothing) {
    // Called from the test body, not from OnGUI, so there is no pass to draw into: the button
    // reports no click and the scroll view leaves its vector alone.
    EXPECT_FALSE(GUILayout::Button("x"));
    Vector2 v{1.f, 2.f};
    GUILayout::BeginScrollView(v, "Box");
    GUILayout::EndScrollView();
    EXPECT_EQ(v, Vector2(1.f, 2.f));
}

}  // namespace
}  // namespace Testing

#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace Testing {
namespace {

TEST_F(GUIFixture, UIUnderAGUIControlSeesNoPress) {
    GameObject* canvasObject = GameObject::CreateWith<RectTransform>("Canvas");
    canvasObject->AddComponent<Canvas>();
    canvasObject->AddComponent<GraphicRaycaster>();
    GameObject::Create("EventSystem")->AddComponent<EventSystem>();
    auto* rect = GameObject::CreateWith<RectTransform>("full")->GetComponent<RectTransform>();
    rect->SetParent(canvasObject->transform(), false);
    // Anchors at opposite corners with no extra size stretch the button over the whole canvas, so
    // it lies under both clicks below.
    rect->SetAnchorMin({0.f, 0.f});
    rect->SetAnchorMax({1.f, 1.f});
    rect->SetSizeDelta({0.f, 0.f});
    rect->gameObject()->AddComponent<Image>();
    int uiClicks = 0, guiClicks = 0;
    rect->gameObject()->AddComponent<Button>()->onClick.Subscribe(Delegate<void()>([&] { ++uiClicks; }));
    drawer->draw = [&] {
        if (GUILayout::Button("Over", GUILayout::Width(200.f))) ++guiClicks;
    };
    Step();
    Click(FromTop(100.f, 8.f));
    EXPECT_EQ(guiClicks, 1);
    EXPECT_EQ(uiClicks, 0);
    // This second click proves that the UI button works, so the zero above came from the GUI
    // taking the press.
    Click(FromTop(300.f, 500.f));                // away from the GUI: the UI has it
    EXPECT_EQ(uiClicks, 1);
    EXPECT_EQ(guiClicks, 1);
}

}  // namespace
}  // namespace Testing
