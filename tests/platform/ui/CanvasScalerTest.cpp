/*
 * Checks how the scaler turns the screen size into canvas units, and how points convert between
 * screen and canvas. The first tests change the scaler or the screen and read the root rectangle;
 * the others convert points in both directions, with a null camera for an overlay and the canvas's
 * camera otherwise. Unless a test changes it, the fixture has a 1080×1920 screen and a 540×960
 * canvas.
 */
#include "platform/core/Application.h"
#include "platform/render/Camera.h"
#include "platform/ui/RectTransformUtility.h"
#include "tests/platform/ui/UIFixture.h"

using namespace Engine;

namespace {

class CanvasScalerTest : public Testing::UIFixture {};

// The ratios are 1080/800 = 1.35 and 1920/600 = 3.2. Expand takes the smaller one and Shrink the
// larger. Halfway on a log scale is their geometric mean, about 2.078, not the average of 2.275.
TEST_F(CanvasScalerTest, ScaleFactorFollowsTheMatchMode) {
    // A 1080×1920 screen against an 800×600 reference: 1.35 across, 3.2 up.
    struct Case {
        const char* what;
        CanvasScaler::ScreenMatchMode mode;
        float match;
        float scale;
    };
    const Case cases[] = {
        {"match width", CanvasScaler::ScreenMatchMode::MatchWidthOrHeight, 0.f, 1.35f},
        {"match height", CanvasScaler::ScreenMatchMode::MatchWidthOrHeight, 1.f, 3.2f},
        {"halfway, on a log scale", CanvasScaler::ScreenMatchMode::MatchWidthOrHeight, 0.5f, std::sqrt(1.35f * 3.2f)},
        {"expand", CanvasScaler::ScreenMatchMode::Expand, 0.f, 1.35f},
        {"shrink", CanvasScaler::ScreenMatchMode::Shrink, 0.f, 3.2f},
    };
    scaler->SetReferenceResolution({800.f, 600.f});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        scaler->SetScreenMatchMode(c.mode);
        scaler->SetMatchWidthOrHeight(c.match);
        // No frame is stepped after the setters, so the new factor must be in effect as soon as it
        // is read.
        EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-4f);
        EXPECT_NEAR(root()->rect().width, 1080.f / c.scale, 1e-2f);
        EXPECT_NEAR(root()->rect().height, 1920.f / c.scale, 1e-2f);
    }
}

TEST_F(CanvasScalerTest, ConstantPixelSizeAndScreenResize) {
    scaler->SetUiScaleMode(CanvasScaler::ScaleMode::ConstantPixelSize);
    scaler->SetScaleFactor(1.5f);
    // Only the fixed factor counts in this mode: 1080 / 1.5 = 720 and 1920 / 1.5 = 1280. The
    // reference resolution plays no part.
    EXPECT_EQ(root()->rect().size(), Vector2(720.f, 1280.f));
    Engine::Screen::SetSize(1440, 2560);
    Step();   // a new screen size is taken at the start of the next frame
    EXPECT_EQ(root()->rect().size(), Vector2(960.f, 1706.6666f));
}

TEST_F(CanvasScalerTest, OverlayPointsConvertBetweenScreenAndCanvas) {
    // A 1080×1920 screen with a 540×960 reference: two pixels per canvas unit, origin at the centre.
    ASSERT_EQ(root()->rect().size(), Vector2(540.f, 960.f));
    struct Case {
        Vector2 screen, canvas;
    };
    // Canvas = screen / 2 - (270, 480), so (270, 1440) becomes (135 - 270, 720 - 480) = (-135,
    // 240).
    const Case cases[] = {{{1080, 1920}, {270, 480}}, {{540, 960}, {0, 0}}, {{0, 0}, {-270, -480}}, {{270, 1440}, {-135, 240}}};
    for (const Case& c : cases) {
        Vector2 local;
        ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(*root(), c.screen, nullptr, local));
        EXPECT_NEAR(local.x, c.canvas.x, 1e-3f);
        EXPECT_NEAR(local.y, c.canvas.y, 1e-3f);
        const Vector2 back = RectTransformUtility::LocalPointInRectangleToScreenPoint(*root(), c.canvas, nullptr);
        EXPECT_NEAR(back.x, c.screen.x, 1e-3f);
        EXPECT_NEAR(back.y, c.screen.y, 1e-3f);
    }
}

TEST_F(CanvasScalerTest, CameraCanvasFillsTheCameraViewAtAnyPlaneDistance) {
    auto* camera = GameObject::Create("Camera")->AddComponent<Camera>();
    // Moved and turned away from the origin, so the conversions pass only if they use the camera's
    // real pose.
    camera->transform()->SetPosition({3.f, 2.f, -10.f});
    camera->transform()->SetEulerAngles({10.f, 30.f, 0.f});
    canvas->SetRenderMode(RenderMode::ScreenSpaceCamera);
    canvas->SetWorldCamera(camera);
    // 0 would put the canvas on the camera itself, where nothing can be seen: it stays inside the clip range.
    for (float distance : {10.f, 0.f, 5000.f}) {
        SCOPED_TRACE(distance);
        canvas->SetPlaneDistance(distance);
        // The distance must not change the size in canvas units, although the canvas has to fill a
        // view that widens with distance.
        EXPECT_EQ(root()->rect().size(), Vector2(540.f, 960.f));
        for (const Vector2 screen : {Vector2(1080, 1920), Vector2(540, 960), Vector2(100, 1700)}) {
            Vector2 local;
            ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(*root(), screen, camera, local));
            // The same mapping as for an overlay, so (100, 1700) gives (-220, 370) at each
            // distance. The tolerance is wider because the point passes through the camera's
            // projection.
            EXPECT_NEAR(local.x, screen.x / 2.f - 270.f, 0.05f);
            EXPECT_NEAR(local.y, screen.y / 2.f - 480.f, 0.05f);
            const Vector2 back = RectTransformUtility::LocalPointInRectangleToScreenPoint(*root(), local, camera);
            EXPECT_NEAR(back.x, screen.x, 0.1f);
            EXPECT_NEAR(back.y, screen.y, 0.1f);
        }
        const float depth = camera->WorldToScreenPoint(root()->position()).z;
        // For 0 and 5000 the requested distance can't simply be used: the resulting depth must lie
        // strictly between the two clip planes.
        EXPECT_GT(depth, camera->nearClipPlane);
        EXPECT_LT(depth, camera->farClipPlane);
    }
    EXPECT_EQ(canvas->eventCamera(), camera);
}

TEST_F(CanvasScalerTest, ScreenPointInsideARectangleOfTheCanvas) {
    RectTransform* bar = Rect("bar", root(), {0, 0}, {100, 40});
    bar->SetAnchors({0.f, 1.f}, {1.f, 1.f});   // along the top edge, full width
    bar->SetPivot({0.5f, 1.f});
    // With the anchors spread across the width, a size delta of 0 means the parent's full width,
    // and 40 is the plain height.
    bar->SetSizeDelta({0.f, 40.f});
    // 40 units are 80 pixels, so the bar covers y from 1840 to 1920: 1900 is inside and 1830 just
    // below. At x = 10 the point hits only if the bar really stretches to the edge.
    EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(*bar, {10.f, 1900.f}, nullptr));
    EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(*bar, {10.f, 1830.f}, nullptr));
}

}  // namespace
