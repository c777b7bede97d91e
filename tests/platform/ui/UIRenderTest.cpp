// Pixels of real frames: the UI drawn over the 3D scene by offscreen GL, read back.
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/host/WindowHost.h"
#include "platform/render/Camera.h"
#include "platform/render/Graphics.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/DefaultControls.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/Sprites.h"
#include "platform/ui/Text.h"
#include "tests/support/OffscreenTest.h"

#include <gtest/gtest.h>

using namespace Engine;

namespace {

// A 270×480 screen with a 540×960 reference: half a pixel per canvas unit.
class UIRenderTest : public Testing::OffscreenTest<270, 480> {
protected:
    static constexpr int W = kWidth, H = kHeight;

    void SetUp() override {
        OffscreenTest::SetUp();
        canvas = DefaultControls::CreateCanvas("UI", {540.f, 960.f});
    }
    // A pixel by canvas units from the canvas centre.
    Color32 At(Vector2 canvasPoint) const {
        // Scales canvas units to pixels and moves the origin from the centre to the bottom-left:
        // {-98, 348} becomes x = -49 + 135 = 86, y = 174 + 240 = 414. There is no range check, so
        // points must stay within ±270 by ±480 units, upper ends excluded.
        const int x = static_cast<int>(canvasPoint.x * 0.5f + W / 2.f), y = static_cast<int>(canvasPoint.y * 0.5f + H / 2.f);
        return pixels[static_cast<size_t>(y) * W + static_cast<size_t>(x)];
    }
    int CountBright(Vector2 min, Vector2 max) const {   // pixels brighter than mid-grey in a canvas-unit box
        int n = 0;
        // Two canvas units make one pixel, so the loops sample neighbouring pixels without
        // counting one twice. A 400 by 100 box gives 200 × 50 = 10000 samples; the max edges are
        // excluded.
        for (float y = min.y; y < max.y; y += 2.f)
            for (float x = min.x; x < max.x; x += 2.f) n += At({x, y}).g > 128;
        return n;
    }
    Image* Box(Vector2 center, Vector2 size, Color color) {
        Image* image = DefaultControls::CreateImage(canvas->transform(), "box", size, color);
        image->rectTransform()->SetAnchoredPosition(center);
        return image;
    }

    Canvas* canvas = nullptr;
};

// Allows 8 levels of difference per channel for rounding and blending. Alpha is not compared.
void ExpectColor(Color32 got, Color32 want, const char* what) {
    EXPECT_NEAR(got.r, want.r, 8) << what;
    EXPECT_NEAR(got.g, want.g, 8) << what;
    EXPECT_NEAR(got.b, want.b, 8) << what;
}

TEST_F(UIRenderTest, ImagesFillTheirRectanglesOverTheScene) {
    GameObject* cube = Primitives::CreatePrimitive(PrimitiveType::Cube);
    cube->transform()->SetPosition({0.f, 0.f, 5.f});
    // Unlit keeps the cube pure green whatever the lighting, so its pixels can be compared with a
    // fixed colour.
    cube->GetComponent<MeshRenderer>()->SetSharedMaterial(Material::Create(Color::Green(), Shading::Unlit));
    Box({0, 0}, {200, 100}, Color::Red());
    Image* rounded = Box({0, 300}, {200, 100}, Color::Blue());
    rounded->SetSprite(Sprites::RoundedRectangle(40));
    rounded->SetType(Image::Type::Sliced);
    Frame();
    ExpectColor(At({0, 0}), {255, 0, 0, 255}, "the image, over the cube");
    // The red image spans y from -50 to 50, so 70 lies just above it, where the cube shows.
    ExpectColor(At({0, 70}), {0, 255, 0, 255}, "the cube beside it");
    ExpectColor(At({0, 300}), {0, 0, 255, 255}, "the rounded image's middle");
    // This box spans x from -100 to 100 and y from 250 to 350. The point is 2 units, one pixel,
    // inside both edges, so a plain rectangle would be blue here. The next check keeps the same x
    // at mid-height, where the edge is straight.
    ExpectColor(At({-98, 348}), {0, 0, 0, 255}, "its cut-off corner");
    ExpectColor(At({-98, 300}), {0, 0, 255, 255}, "its straight edge");
}

TEST_F(UIRenderTest, TextDrawsInsideItsRectangle) {
    Text* latin = DefaultControls::CreateText(canvas->transform(), "latin", "HELLO", {400, 100}, 64, Color::White());
    latin->rectTransform()->SetAnchoredPosition({0, 100});
    Text* chinese = DefaultControls::CreateText(canvas->transform(), "chinese", "你好世界", {400, 100}, 64, Color::White());
    chinese->rectTransform()->SetAnchoredPosition({0, -100});
    Frame();
    EXPECT_GT(CountBright({-200, 50}, {200, 150}), 200);
    EXPECT_GT(CountBright({-200, -150}, {200, -50}), 200);
    // The box starts 50 units below the lower text's rectangle and stops 10 units short of the
    // screen edges, which keeps At inside the pixel array.
    EXPECT_EQ(CountBright({-260, -470}, {260, -200}), 0);   // nothing strays below
    EXPECT_EQ(CountBright({-260, 200}, {260, 470}), 0);
}

TEST_F(UIRenderTest, AMaskClipsWhatHangsOutside) {
    RectTransform* viewport = DefaultControls::CreateUIObject("viewport", canvas->transform(), {200, 200});
    viewport->gameObject()->AddComponent<RectMask2D>();
    DefaultControls::CreateImage(viewport, "wide", {500, 100}, Color::White());
    Frame();
    ExpectColor(At({0, 0}), {255, 255, 255, 255}, "inside the mask");
    // The image reaches x = 250 and the mask ends at 100, so 150 would be white without clipping.
    ExpectColor(At({150, 0}), {0, 0, 0, 255}, "outside it");
}

}  // namespace
