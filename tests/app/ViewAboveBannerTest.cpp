// The 3D view keeps out of the ad banner's strip: while a banner shows along the bottom of the
// screen the main camera draws only above it, and the whole screen again once it is gone.
#include "app/ViewAboveBanner.h"
#include "platform/ads/AdScreen.h"
#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "tests/support/EngineTest.h"

#include <optional>

using namespace Engine;

namespace {

class ViewAboveBannerTest : public Testing::EngineTest {};

TEST_F(ViewAboveBannerTest, TheViewStandsAboveABottomBannerOnly) {
    GameObject* go = GameObject::Create("Main Camera");
    auto* camera = go->AddComponent<Camera>();
    go->AddComponent<App::ViewAboveBanner>();
    const int h = Screen::height();
    ASSERT_GT(h, 0);
    struct Case {
        const char* what;
        std::optional<AdRect> banner;   // shown at this rectangle, or hidden
        bool takesStrip;                // the view gives up the banner's strip at the bottom
    } cases[] = {
        {"no banner", std::nullopt, false},
        {"a banner at the bottom", AdRect{0, h - 200, Screen::width(), 200}, true},
        {"a banner at the top", AdRect{0, 0, Screen::width(), 200}, false},
        {"hidden again", std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.banner) AdScreen::ShowBanner(*c.banner, "b");
        else AdScreen::HideBanner();
        Step();
        const float strip = static_cast<float>(AdScreen::bannerStrip().height) / static_cast<float>(h);
        const float below = c.takesStrip ? strip : 0.f;
        EXPECT_TRUE(!c.takesStrip || strip > 0.05f) << "a bottom banner has a strip";
        EXPECT_FLOAT_EQ(camera->rect.y, below);
        EXPECT_FLOAT_EQ(camera->rect.height, 1.f - below);
        EXPECT_FLOAT_EQ(camera->rect.x, 0.f);
        EXPECT_FLOAT_EQ(camera->rect.width, 1.f);
    }
    AdScreen::HideBanner();
}

}  // namespace
