// Labels a player must read stand out from what surrounds them by at least the WCAG 2 ratio for
// text (4.5:1), measured on the pixels the game draws. A label's letters are found by drawing the
// frame twice, the second time with the letters' fill in a marker colour: the pixels that differ
// are the letters, their soft edge included. What borders them is the ring one to two pixels
// outside; the ratio is that of the letters against the ring, at the ring's tenth percentile (a
// tenth of the border may be weaker: the tips of corners, where an outline is thinnest).
// The frames are saved as contrast-*.png in the test's folder for a look.
#include "tests/game/screens/GameRenderWorld.h"

#include "framework/core/ObjectPool.h"
#include "game/screens/interfacePanel.h"
#include "game/screens/settingPanel.h"
#include "game/screens/textEffect.h"
#include "platform/core/Instantiate.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransformUtility.h"
#include "platform/ui/Text.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

using namespace Engine;

namespace {

float Luminance(Color32 c) {
    const auto linear = [](uint8_t v) {
        const float s = static_cast<float>(v) / 255.f;
        return s <= 0.04045f ? s / 12.92f : std::pow((s + 0.055f) / 1.055f, 2.4f);
    };
    return 0.2126f * linear(c.r) + 0.7152f * linear(c.g) + 0.0722f * linear(c.b);
}

float Ratio(float a, float b) { return (std::max(a, b) + 0.05f) / (std::min(a, b) + 0.05f); }

struct Area {
    int x0, y0, x1, y1;   // pixels, y from the bottom, ends excluded
};

class TextContrastRenderTest : public Testing::GameRenderWorld {
protected:
    static constexpr float kLeast = 4.5f;

    // The screen pixels of `label`'s rectangle, with room around it for an outline.
    Area AreaOf(const Text& label) const {
        const auto corners = label.rectTransform()->GetWorldCorners();
        const Vector2 a = RectTransformUtility::WorldToScreenPoint(nullptr, corners[0]);
        const Vector2 b = RectTransformUtility::WorldToScreenPoint(nullptr, corners[2]);
        constexpr int kRoom = 10;
        return {std::max(0, static_cast<int>(std::min(a.x, b.x)) - kRoom), std::max(0, static_cast<int>(std::min(a.y, b.y)) - kRoom),
                std::min(width, static_cast<int>(std::max(a.x, b.x)) + kRoom), std::min(height, static_cast<int>(std::max(a.y, b.y)) + kRoom)};
    }

    // The contrast of `label` as drawn now; the frame is saved as `file`.
    float Contrast(Text& label, const std::string& file) {
        RunFor(1.f / 60.f);
        Capture(file.c_str());
        const std::vector<Color32> drawn = pixels;
        const Color fill = label.color();
        label.SetColor(Color(1.f, 0.f, 1.f, fill.a));
        RunFor(1.f / 60.f);
        Capture((file + ".marked.png").c_str());
        label.SetColor(fill);
        const Area area = AreaOf(label);
        const auto at = [&](const std::vector<Color32>& f, int x, int y) { return f[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)]; };
        const auto letter = [&](int x, int y) {
            if (x < area.x0 || y < area.y0 || x >= area.x1 || y >= area.y1) return false;
            const Color32 p = at(drawn, x, y), q = at(pixels, x, y);
            return std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 48;
        };
        // Distance (in the chessboard sense) from (x, y) to the nearest letter pixel, up to `most`.
        const auto near = [&](int x, int y, int most) {
            for (int d = 1; d <= most; ++d)
                for (int dy = -d; dy <= d; ++dy)
                    for (int dx = -d; dx <= d; ++dx)
                        if ((std::abs(dx) == d || std::abs(dy) == d) && letter(x + dx, y + dy)) return d;
            return most + 1;
        };
        std::vector<float> core, ring;
        for (int y = area.y0; y < area.y1; ++y)
            for (int x = area.x0; x < area.x1; ++x) {
                if (letter(x, y)) {
                    bool inner = true;
                    for (int dy = -1; dy <= 1; ++dy)
                        for (int dx = -1; dx <= 1; ++dx) inner = inner && letter(x + dx, y + dy);
                    if (inner) core.push_back(Luminance(at(drawn, x, y)));
                } else if (near(x, y, 2) <= 2) {
                    ring.push_back(Luminance(at(drawn, x, y)));
                }
            }
        EXPECT_GT(core.size(), 50u) << file << ": no letters found";
        EXPECT_GT(ring.size(), 50u) << file;
        if (core.empty() || ring.empty()) return 0.f;
        std::nth_element(core.begin(), core.begin() + static_cast<std::ptrdiff_t>(core.size() / 2), core.end());
        const float letters = core[core.size() / 2];
        std::vector<float> ratios;
        for (float l : ring) ratios.push_back(Ratio(letters, l));
        std::nth_element(ratios.begin(), ratios.begin() + static_cast<std::ptrdiff_t>(ratios.size() / 10), ratios.end());
        return ratios[ratios.size() / 10];
    }

    Text& Label(const std::string& path) {
        Transform* t = Game::UIManager::instance().myTransform->Find(path);
        EXPECT_NE(t, nullptr) << path;
        return *t->gameObject()->GetComponent<Text>();
    }

    void Over(Color background) { Camera::main()->backgroundColor = background; }
};

// Sound on and vibration off: the ON label on its green track, the OFF label on its grey one.
TEST_F(TextContrastRenderTest, TheSettingsSwitchesReadOnAndOff) {
    PlayerPrefs::SetInt("isVibrate", 0);
    OpenScreens();
    RunFor(0.7f);
    Game::settingPanel::instance().OnOpenSettingPanel();
    RunFor(0.6f);
    EXPECT_GE(Contrast(Label("settingPanel/tweenPanel/soundBtn/face/on/label"), "contrast-on.png"), kLeast);
    EXPECT_GE(Contrast(Label("settingPanel/tweenPanel/vibrateBtn/face/off/label"), "contrast-off.png"), kLeast);
}

// The announcement at its fullest (scale 1.5, opaque), over the sea and over a white piece.
TEST_F(TextContrastRenderTest, TheAnnouncementReadsOverWaterAndWhite) {
    OpenScreens();
    Game::interfacePanel& hud = Game::interfacePanel::instance();
    hud.OnShow(false);
    RunFor(0.7f);
    hud.OnShowText("OH NO!");
    RunFor(0.5f);
    Text& text = Label("interfacePanel/goText");
    Tweens::Kill(&text);   // held where the fade-in ends
    Tweens::Kill(text.transform());
    text.transform()->SetLocalScale(Vector3(1.5f));
    text.SetColor(Color::White());
    const struct {
        const char* name;
        Color background;
    } cases[] = {{"water", Color::From32({48, 146, 235, 255})}, {"light-water", Color::From32({65, 174, 255, 255})}, {"white", Color::White()}};
    for (const auto& c : cases) {
        Over(c.background);
        EXPECT_GE(Contrast(text, std::string("contrast-ohno-") + c.name + ".png"), kLeast) << c.name;
    }
}

// A score pop-up's combo number over the goal gate: its red bar and its white posts.
TEST_F(TextContrastRenderTest, TheComboNumberReadsOverTheGoalGate) {
    OpenScreens();
    Game::interfacePanel::instance().OnShow(false);   // play: the title's logo is gone
    RunFor(0.7f);
    Framework::ObjectPool<Game::textEffect> popups(
        [] { return Instantiate(Resources::Load<Game::textEffect>("textEffect"), Game::UIManager::instance().myTransform.Get()); });
    Game::textEffect* popup = popups.Get();
    popup->OnShow(&popups, {0.f, 0.f}, 1, 3);
    RunFor(0.45f);
    Tweens::Kill(popup->transform());   // held before it fades
    Tweens::Kill(popup->GetComponent<CanvasGroup>());
    popup->transform()->SetLocalScale(Vector3(0.8f));
    popup->GetComponent<CanvasGroup>()->alpha = 1.f;
    Text& comb = *popup->transform()->Find("1")->gameObject()->GetComponent<Text>();
    ASSERT_TRUE(comb.gameObject()->activeInHierarchy());
    const struct {
        const char* name;
        Color background;
    } cases[] = {{"red", Color::From32({247, 72, 73, 255})}, {"white", Color::White()}};
    for (const auto& c : cases) {
        Over(c.background);
        EXPECT_GE(Contrast(comb, std::string("contrast-combo-") + c.name + ".png"), kLeast) << c.name;
    }
}

}  // namespace
