/*
 * Drives the HUD: the level bar and its fill, the logo, the start and settings buttons and a short
 * announcement. Init comes first, because it finds the parts that the other methods use; each
 * method skips a part whose reference is empty. OnShow moves the HUD between its title and play
 * layouts, and the start button switches to play before it asks the session to begin. The fill and
 * the announcement run on tweens, which are killed before new ones start so that two never drive
 * the same property.
 */
#include "game/screens/interfacePanel.h"

#include "framework/core/OrvoExtendUtils.h"
#include "game/screens/PlaySession.h"
#include "game/screens/ButtonSmash.h"
#include "game/screens/settingPanel.h"
#include "game/services/SoundManager.h"
#include "platform/core/Log.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UITweens.h"

namespace Game {

using namespace Engine;
using Framework::OrvoExtendUtils;

namespace {
constexpr Color kFillColor{0.41f, 0.9f, 0.98f, 1.f};   // light cyan; it flashes white on each landing
}  // namespace

void interfacePanel::Init(Transform* target) {
    if (!target) {
        Debug::LogError("The UI root has no child \"interfacePanel\": the game has no HUD.");
        return;
    }
    myTransform = target;
    levelPanel = OrvoExtendUtils::FindComponent<RectTransform>(target, "levelPanel");
    levelFill = OrvoExtendUtils::FindComponent<Image>(target, "levelPanel/mask/levelFill");
    atLevelText = OrvoExtendUtils::FindComponent<Text>(target, "levelPanel/levelText");
    goText = OrvoExtendUtils::FindComponent<Text>(target, "goText");
    logoCanvasGroup = OrvoExtendUtils::FindComponent<CanvasGroup>(target, "logo");
    settingBtn = OrvoExtendUtils::FindComponent<Button>(target, "settingBtn");
    topBtn = OrvoExtendUtils::FindComponent<Button>(target, "topBtn");
    if (Text* text = goText.Get()) text->gameObject()->SetActive(false);

    if (Button* button = settingBtn.Get()) {
        button->gameObject()->AddComponent<ButtonSmash>();
        button->onClick += [] {
            SoundManager::instance()->PlayClick();
            settingPanel::instance().OnOpenSettingPanel();
        };
    }
    if (Button* button = topBtn.Get()) {
        button->gameObject()->AddComponent<ButtonSmash>();
        button->onClick += [this] {
            SoundManager::instance()->PlayClick();
            // The HUD leaves the title layout even when no session is set; only Begin is skipped
            // then.
            OnShow(false);
            if (PlaySession* play = PlaySession::current()) play->Begin();
        };
    }

    SetFillWidth(0.f);
    OnShow(true);
}

// The bar slides and the logo fades over 0.5 s, but the start button switches at once, so it can't
// be pressed again during the change. Without a session the level text keeps what it showed.
void interfacePanel::OnShow(bool value) {
    PlaySession* play = PlaySession::current();
    if (Text* text = atLevelText.Get(); text && play) text->SetText("LEVEL " + std::to_string(play->level()));
    if (RectTransform* bar = levelPanel.Get()) UITweens::AnchorPosY(bar, value ? kTitleBarY : kPlayBarY, 0.5f, false);
    if (Button* button = topBtn.Get()) button->gameObject()->SetActive(value);
    if (CanvasGroup* logo = logoCanvasGroup.Get()) UITweens::Fade(logo, value ? 1.f : 0.f, 0.5f);
}

void interfacePanel::OnShowText(const std::string& str) {
    Text* text = goText.Get();
    if (!text) return;
    // A new announcement replaces the last one outright: left running, the last one's fade-out
    // would start in the middle of the new one's fade-in and hide it early.
    Tweens::Kill(text);
    // The fade runs on the text and the scaling on its transform, so each target needs its own
    // kill.
    Tweens::Kill(text->transform());
    text->SetText(str);
    text->transform()->SetLocalScale(Vector3(1.f));
    text->SetColor(Color(1.f, 1.f, 1.f, 0.f));
    text->gameObject()->SetActive(true);
    Tweens::Scale(text->transform(), 1.5f, 0.5f);
    // The fade-out starts 0.5 s later, when the text may be gone; the Ref then yields null where a
    // raw pointer would dangle.
    const Ref<Text> shown(text);
    UITweens::Fade(text, 1.f, 0.5f)->OnComplete([shown] {
        if (Text* t = shown.Get()) UITweens::Fade(t, 0.f, 0.5f);
    });
}

void interfacePanel::OnHideText() {
    Text* text = goText.Get();
    if (!text) return;
    Tweens::Kill(text);
    Tweens::Kill(text->transform());
    text->gameObject()->SetActive(false);
}

void interfacePanel::OnSetFillLevel(float value) {
    Image* fill = levelFill.Get();
    if (!fill) return;
    // A flash still running would lend the new one its half-white colour as the colour to return to.
    m_FlashTweener.Kill();
    fill->SetColor(kFillColor);
    // Two yoyo loops make one flash: 0.3 s to white, then 0.3 s back to kFillColor.
    m_FlashTweener = UITweens::Color(fill, Color::White(), 0.3f)->SetLoops(2, LoopType::Yoyo);
    rateTweener.Kill();
    // Starts from the width the bar has now, so a call during a running fill continues without a
    // jump. With value 0.5 it ends at half of kFillWidth.
    rateTweener = Tweens::To([this] { return levelFill ? levelFill->rectTransform()->sizeDelta().x : 0.f; },
                             [this](float width) { SetFillWidth(width); }, value * kFillWidth, 0.3f);
}

void interfacePanel::SetFillWidth(float width) {
    if (Image* fill = levelFill.Get()) fill->rectTransform()->SetSizeDelta({width, kFillHeight});
}

}  // namespace Game
