/*
 * Shows how a level ended and leads back to the title state. OnShowResult fills in the card and,
 * after a win, starts a timer that calls OnConfetti, while three delayed tweens count the scores
 * up. Both buttons end in OnLeave, which stops that timer, hides the screen and hands UIManager
 * the work to do at full black. Init must run first, since it finds the parts, wires the buttons
 * and makes the confetti pool.
 */
#include "game/screens/resultPanel.h"

#include "framework/core/OrvoExtendUtils.h"
#include "framework/core/TimerSystem.h"
#include "game/screens/PlaySession.h"
#include "game/screens/ButtonSmash.h"
#include "game/screens/CommonFunction.h"
#include "game/screens/UIManager.h"
#include "game/screens/interfacePanel.h"
#include "game/services/ADSManager.h"
#include "game/services/PhonePluginHelper.h"
#include "game/services/SoundManager.h"
#include "platform/assets/Resources.h"
#include "platform/core/Instantiate.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace Game {

using namespace Engine;
using Framework::OrvoExtendUtils;

namespace {
// The clip is passed as a pointer to member, so its string is read from the current SoundManager
// at the moment of playing.
void PlaySound(const std::string SoundManager::*clip) {
    SoundManager* sounds = SoundManager::instance();
    sounds->Play(sounds->*clip, 1.f, false);
}

// A confetti effect under the result screen, first in its drawing order: over the dimmed game
// behind the screen, under the card, so the bursts never hide the counters as they count up.
RectTransform* MakeConfetti(Transform* screen) {
    if (!screen) return nullptr;
    GameObject* original = Resources::Load<GameObject>("confetti");
    if (!original) {
        Debug::LogError("The template \"confetti\" is missing from the resources.");
        return nullptr;
    }
    GameObject* copy = Instantiate(original, screen);
    auto* rect = copy ? dynamic_cast<RectTransform*>(copy->transform()) : nullptr;
    if (copy && !rect) {
        Debug::LogError("The template \"confetti\" is not a UI object (it has no RectTransform).");
        // The copy already hangs under the screen, so it is removed before giving up; otherwise
        // each failed try would leave one more behind.
        Object::DestroyImmediate(copy);
        return nullptr;
    }
    if (rect) rect->SetAsFirstSibling();
    return rect;
}
}  // namespace

void resultPanel::Init(Transform* target) {
    if (!target) {
        Debug::LogError("The UI root has no child \"resultPanel\": levels cannot end.");
        return;
    }
    myTransform = target;
    tweenPanel = target->Find("tweenPanel");
    topPanel = OrvoExtendUtils::FindComponent<Image>(tweenPanel.Get(), "topPanel");
    topText = OrvoExtendUtils::FindComponent<Text>(tweenPanel.Get(), "topPanel/Text");
    levelCount = OrvoExtendUtils::FindComponent<Text>(tweenPanel.Get(), "levelCount");
    combCount = OrvoExtendUtils::FindComponent<Text>(tweenPanel.Get(), "comb/count");
    goodCount = OrvoExtendUtils::FindComponent<Text>(tweenPanel.Get(), "good/count");
    perfectCount = OrvoExtendUtils::FindComponent<Text>(tweenPanel.Get(), "perfect/count");
    nextBtn = OrvoExtendUtils::FindComponent<Button>(tweenPanel.Get(), "nextBtn");
    restartBtn = OrvoExtendUtils::FindComponent<Button>(tweenPanel.Get(), "restartBtn");

    if (Button* button = nextBtn.Get()) {
        button->gameObject()->AddComponent<ButtonSmash>();
        button->onClick += [this] { OnNext(); };
    }
    if (Button* button = restartBtn.Get()) {
        button->gameObject()->AddComponent<ButtonSmash>();
        button->onClick += [this] { OnRestart(); };
    }

    confettiPool.emplace([screen = Ref<Transform>(target)] { return MakeConfetti(screen.Get()); }, Framework::ObjectPool<RectTransform>::Callback{},
                         [](RectTransform* confetti) { confetti->gameObject()->SetActive(true); },
                         [](RectTransform* confetti) { confetti->gameObject()->SetActive(false); });

    target->gameObject()->SetActive(false);
}

void resultPanel::OnShowResult(bool isSuccess) {
    Transform* screen = myTransform.Get();
    if (!screen) return;
    screen->gameObject()->SetActive(true);
    if (Text* text = topText.Get()) text->SetText(isSuccess ? "SUCCESS" : "FAIL");
    if (Image* header = topPanel.Get()) header->SetColor(isSuccess ? kSuccessColor : kFailColor);
    PlaySession* play = PlaySession::current();
    // This is still the level just played: OnNext raises it only when its button is pressed.
    if (Text* text = levelCount.Get(); text && play) text->SetText("LEVEL " + std::to_string(play->level()));
    if (Button* button = nextBtn.Get()) button->gameObject()->SetActive(isSuccess);
    if (Button* button = restartBtn.Get()) button->gameObject()->SetActive(!isSuccess);

    if (isSuccess) {
        PlaySound(&SoundManager::level);
        // Drawn once per win, so the bursts of a series are evenly spaced. At 0.5 s the five start
        // within 2 s and, each staying out 5 s, overlap; at 1.5 s the fifth starts 6 s after the
        // first, which has gone back by then.
        const float interval = Random::Range(0.5f, 1.5f);
        myTimerObject = Framework::TimerSystem::Start([this](const std::any&) { OnConfetti(); }, false, 0.f, interval,
                                                      kConfettiBursts, {});
    }

    CommonFunction::instance().OnCommonPanelTween(tweenPanel.Get(), 0.5f, 0.8f);

    // The counts wait 1 s or more before they start, so without this reset the previous result's
    // numbers would still show.
    for (Text* label : {combCount.Get(), goodCount.Get(), perfectCount.Get()})
        if (label) label->SetText("0");
    // One counter after another, each over 0.5 s, from 1 s on: every step is timed from the
    // opening, so all three stand at their values 2.5 s after it. A count-up still running from an
    // earlier showing stops here.
    const int targets[3] = {play ? play->maxCombo() : 0, play ? play->goods() : 0, play ? play->perfects() : 0};
    Text* labels[3] = {combCount.Get(), goodCount.Get(), perfectCount.Get()};
    // The delays come to 1, 1.5 and 2 s, so each count starts as the one before it ends. With no
    // session all three targets are 0.
    for (int i = 0; i < 3; ++i) {
        m_CountUp[i].Kill();
        const Ref<Text> shown(labels[i]);
        m_CountUp[i] = Tweens::Value(0, targets[i], kCountTime, [shown](int value) {
                           if (Text* t = shown.Get()) t->SetText(std::to_string(value));
                       })->SetDelay(kCountDelay + kCountTime * static_cast<float>(i));
    }
}

void resultPanel::OnConfetti() {
    RectTransform* confetti = confettiPool ? confettiPool->Get() : nullptr;
    // Without a pool or a template there is no burst to place, but the vibration below still
    // happens.
    if (confetti) {
        const float x = Random::Range(-200.f, 200.f);
        const float y = Random::Range(-200.f, 200.f);
        confetti->SetAnchoredPosition({x, y});
        confetti->gameObject()->SetActive(false);   // off and on again restarts its effect
        confetti->gameObject()->SetActive(true);
        // Each burst has its own timed return. OnLeave stops only the series, not these returns,
        // so bursts already out still go back after the screen has closed.
        CommonFunction::instance().DeleayToFunction([this, back = Ref<RectTransform>(confetti)] {
            if (confettiPool) confettiPool->Remove(back.Get());
        }, kConfettiLife);
    }
    PhonePluginHelper::instance().OnVibrate(3, -1, 0);
}

void resultPanel::OnNext() {
    SoundManager::instance()->PlayClick();
    ADSManager::instance().OnShowInterstitialAd("过关");
    // Must come before OnLeave, whose step at full black writes the level number again and
    // rebuilds; raised later, the title would show the old level.
    if (PlaySession* play = PlaySession::current()) play->NextLevel();
    OnLeave();
}

// The session's level is left as it is, so the rebuild in OnLeave gives the same level again.
void resultPanel::OnRestart() {
    SoundManager::instance()->PlayClick();
    ADSManager::instance().OnShowInterstitialAd("失败");
    OnLeave();
}

// The screen closes at once; only the title state and the rebuild wait for full black, 0.5 s
// later. With no overlay they run immediately, inside this call. The progress bar takes 0.3 s to
// slide to 0, so it is empty before the screen is fully black.
void resultPanel::OnLeave() {
    myTimerObject.Stop();   // the series' own run only; a timer already back in the pool is left alone
    interfacePanel::instance().OnSetFillLevel(0.f);
    if (Transform* screen = myTransform.Get()) screen->gameObject()->SetActive(false);
    UIManager::instance().OnBlackToCallBack([] {
        interfacePanel::instance().OnShow(true);
        if (PlaySession* play = PlaySession::current()) play->Rebuild();
    }, true);
}

}  // namespace Game
