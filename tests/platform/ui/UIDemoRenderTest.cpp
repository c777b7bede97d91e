// A small screen of every widget, rendered offscreen at the game's window size and saved as
// ui-demo.png in the test's folder (the picture in the README comes from here).
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/host/WindowHost.h"
#include "platform/render/Camera.h"
#include "platform/render/Graphics.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/DefaultControls.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Sprites.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace Engine;

namespace {

// The cast is unchecked: the component must sit on an object whose transform is a RectTransform.
// For the widgets placed here, the position counts from the parent's centre.
RectTransform* Place(Component* c, Vector2 at) {
    auto* rt = static_cast<RectTransform*>(c->transform());
    rt->SetAnchoredPosition(at);
    return rt;
}

// The demo: a title in two scripts, a card with buttons, toggles, a scroll view and an open drop-down.
void BuildDemo(Canvas* canvas) {
    Transform* root = canvas->transform();
    Text* title = DefaultControls::CreateText(root, "Title", "Bridge Herd", {500, 80}, 56, Color::White());
    title->SetOutline({true, {0.1f, 0.25f, 0.5f, 0.6f}, {2.f, -2.f}});
    Place(title, {0, 425});
    Text* subtitle = DefaultControls::CreateText(root, "Subtitle", "界面演示 · UI toolkit demo", {500, 50}, 28, Color::White());
    Place(subtitle, {0, 368});

    // Created before the card, so it is drawn beneath it. Both have the same size and this one
    // sits 10 units lower, so a strip shows under the card.
    Image* shadow = DefaultControls::CreatePanel(root, "Card Shadow", {490, 640}, {0.05f, 0.1f, 0.25f, 0.18f});
    Place(shadow, {0, 12});
    Image* card = DefaultControls::CreatePanel(root, "Card", {490, 640}, {1.f, 1.f, 1.f, 0.97f});
    Place(card, {0, 22});
    // What hangs from here is placed relative to the card's centre, which is itself 22 units above
    // the canvas centre.
    Transform* c = card->transform();

    Place(DefaultControls::CreateButton(c, "Play", "Play 开始", {210, 84}), {-115, 250});
    Place(DefaultControls::CreateButton(c, "Shop", "Shop", {210, 84}, {1.f, 0.55f, 0.2f, 1.f}), {115, 250});

    Toggle* sound = DefaultControls::CreateToggle(c, "Sound", "Sound 声音", {220, 48});
    Place(sound, {-110, 160});
    Toggle* music = DefaultControls::CreateToggle(c, "Music", "Music", {220, 48});
    music->SetIsOn(false);
    Place(music, {120, 160});

    Text* heading = DefaultControls::CreateText(c, "Heading", "Levels 关卡", {440, 40}, 30, DefaultControls::kInk);
    heading->SetAlignment(TextAnchor::MiddleLeft);
    Place(heading, {0, 98});

    ScrollRect* scroll = DefaultControls::CreateScrollView(c, "Levels", {440, 250});
    Place(scroll, {0, -45});
    const int rows = 8;
    const float rowHeight = 62.f;
    // 8 rows of 62 make 496 units in a view 250 high, so there is something to scroll.
    scroll->content()->SetSizeDelta({0.f, rows * rowHeight});
    const Color tints[] = {{0.86f, 0.93f, 1.f, 1.f}, {0.9f, 0.97f, 0.9f, 1.f}};
    for (int i = 0; i < rows; ++i) {
        // The width of -12 makes sense once the anchors below span the content: the row is then 12
        // units narrower than it. The height is 62 - 8 = 54.
        Image* row = DefaultControls::CreateImage(scroll->content(), "Row", {-12.f, rowHeight - 8.f}, tints[i % 2]);
        row->SetSprite(Sprites::RoundedRectangle(14));
        row->SetType(Image::Type::Sliced);
        RectTransform* rt = row->rectTransform();
        rt->SetAnchors({0.f, 1.f}, {1.f, 1.f});
        rt->SetPivot({0.5f, 1.f});
        // Counts down from the content's top edge: row 0 runs from -4 to -58 and row 1 starts at
        // -66, a gap of 8. The last row ends at -492, 4 units above the content's end.
        rt->SetAnchoredPosition({0.f, -4.f - rowHeight * static_cast<float>(i)});
        Image* dot = DefaultControls::CreateImage(rt, "Icon", {36, 36}, i < 3 ? DefaultControls::kAccent : Color(0.7f, 0.74f, 0.8f, 1.f));
        dot->SetSprite(Sprites::Circle());
        dot->rectTransform()->SetAnchors({0.f, 0.5f}, {0.f, 0.5f});
        dot->rectTransform()->SetAnchoredPosition({34.f, 0.f});
        Text* label = DefaultControls::CreateText(rt, "Label", "Level " + std::to_string(i + 1) + (i < 3 ? "  ★★★" : ""), {300, 40},
                                                  26, DefaultControls::kInk);
        label->SetAlignment(TextAnchor::MiddleLeft);
        label->rectTransform()->SetAnchors({0.f, 0.5f}, {0.f, 0.5f});
        // With the pivot on its left edge the label starts exactly at 66, clear of the dot, which
        // is centred on 34 and ends at 52.
        label->rectTransform()->SetPivot({0.f, 0.5f});
        label->rectTransform()->SetAnchoredPosition({66.f, 0.f});
    }
    scroll->SetVerticalNormalizedPosition(0.85f);

    Dropdown* difficulty = DefaultControls::CreateDropdown(c, "Difficulty", {440, 60});
    difficulty->AddOptions({"Easy 简单", "Normal 普通", "Hard 困难"});
    // Needs the options in place first, as 1 is the index of the second one.
    difficulty->SetValue(1);
    // Set before Show, which opens the list with these settings.
    difficulty->itemHeight = 46.f;
    Place(difficulty, {0, -235});
    difficulty->Show();
}

TEST(UIDemoRenderTest, RendersEveryWidgetAndSavesThePicture) {
    Debug::SetConsoleEnabled(false);
    {
        WindowHost::Options o;
        o.offscreen = true;
        // A fixed time step keeps the picture independent of how fast the machine runs.
        o.fixedDeltaTime = 1.f / 60.f;
        WindowHost host(o);
        GameObject* cam = GameObject::Create("Main Camera");
        cam->SetTag("MainCamera");
        auto* camera = cam->AddComponent<Camera>();
        camera->clearFlags = CameraClearFlags::SolidColor;
        camera->backgroundColor = Color(0.36f, 0.62f, 0.92f, 1.f);
        // The reference size equals the 540 by 960 window, so one canvas unit is one pixel and the
        // sample points below can be worked out from the layout.
        Canvas* canvas = DefaultControls::CreateCanvas("UI", {540.f, 960.f});
        BuildDemo(canvas);
        host.Step(2);

        std::vector<Color32> pixels;
        int w = 0, h = 0;
        ASSERT_TRUE(Graphics::ReadPixels(pixels, w, h));
        ASSERT_EQ(w, 540);
        ASSERT_EQ(h, 960);
        // Rows are counted from the bottom, as canvas y is. The size checks above keep the index
        // arithmetic valid.
        auto at = [&](int x, int y) { return pixels[static_cast<size_t>(y) * 540 + static_cast<size_t>(x)]; };
        // Adds up canvas centre, card offset, button offset and 30 down: x = 155, y = 722. The
        // button reaches 42 units from its middle, so the point is still on it.
        const Color32 play = at(270 - 115, 480 + 22 + 250 - 30);   // the Play button, below its label
        EXPECT_GT(play.b, play.r + 80);
        int titleInk = 0;
        // Scans one row through the middle of the title. The background's red is about 0.36 * 255
        // = 92, so pixels above 230 come from the white letters.
        for (int x = 120; x < 420; ++x) titleInk += at(x, 480 + 425).r > 230;
        EXPECT_GT(titleInk, 20);
        // A corner outside the card, which starts at x = 270 - 245 = 25, so the camera's clear
        // colour shows: its blue is about 0.92 * 255 = 234.
        const Color32 sky = at(10, 10);
        EXPECT_GT(sky.b, 200);
        EXPECT_GT(Graphics::stats().uiCommands, 0);

        Graphics::SaveScreenshot("ui-demo.png");
    }
    // A size above 10000 bytes rules out a missing or empty picture; file_size throws if there is
    // no file.
    EXPECT_GT(std::filesystem::file_size("ui-demo.png"), 10000u);
    Debug::SetConsoleEnabled(true);
}

}  // namespace
