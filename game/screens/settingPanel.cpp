#include "game/screens/settingPanel.h"

#include "framework/core/OrvoExtendUtils.h"
#include "game/screens/ButtonSmash.h"
#include "game/screens/CommonFunction.h"
#include "game/services/PhonePluginHelper.h"
#include "game/services/SoundManager.h"
#include "platform/core/Log.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/ui/Button.h"

namespace Game {

using namespace Engine;
using Framework::OrvoExtendUtils;

namespace {

void SetActive(const Ref<GameObject>& object, bool value) {
    if (GameObject* o = object.Get()) o->SetActive(value);
}

// Shows the "on" image when `on`, and the "off" image as the opposite of the "on" image's own flag.
void ShowSwitch(const std::array<Ref<GameObject>, 2>& images, bool on) {
    SetActive(images[0], on);
    if (GameObject* onImage = images[0].Get()) SetActive(images[1], !onImage->activeSelf());
}

}  // namespace

void settingPanel::Init(Transform* targetTransform) {
    if (!targetTransform) {
        Debug::LogError("The UI root has no child \"settingPanel\": the game has no settings screen.");
        return;
    }
    settingPanelObject = targetTransform->gameObject();
    settingTweenPanel = targetTransform->Find("tweenPanel");

    Button* sound = OrvoExtendUtils::FindComponent<Button>(settingTweenPanel.Get(), "soundBtn");
    Button* vibrate = OrvoExtendUtils::FindComponent<Button>(settingTweenPanel.Get(), "vibrateBtn");
    Button* close = OrvoExtendUtils::FindComponent<Button>(settingTweenPanel.Get(), "closeBtn");
    const std::pair<Button*, void (settingPanel::*)()> handlers[] = {
        {sound, &settingPanel::OnSoundClick}, {vibrate, &settingPanel::OnVibrateClick}, {close, &settingPanel::OnCloseClick}};
    for (const auto& [button, handler] : handlers) {
        if (!button) continue;
        button->gameObject()->AddComponent<ButtonSmash>();
        button->onClick += Delegate<void()>(this, handler);
    }

    for (int index = 0; index < 2; ++index) {
        // The first child of each switch is the face ButtonSmash moves; its two images sit on it.
        if (sound) soundImage[index] = sound->transform()->GetChild(0)->GetChild(index)->gameObject();
        if (vibrate) vibrateImage[index] = vibrate->transform()->GetChild(0)->GetChild(index)->gameObject();
    }

    settingPanelObject->SetActive(false);
    OnLoadPlayerSettingData();
}

void settingPanel::OnLoadPlayerSettingData() {
    PhonePluginHelper& plugin = PhonePluginHelper::instance();
    plugin.isVibrate = PlayerPrefs::GetInt("isVibrate", 1) == 1;
    for (const auto* images : {&soundImage, &vibrateImage})
        for (const Ref<GameObject>& image : *images) SetActive(image, false);
    SetActive(SoundManager::instance()->isOpenSound ? soundImage[0] : soundImage[1], true);
    SetActive(plugin.isVibrate ? vibrateImage[0] : vibrateImage[1], true);
}

void settingPanel::OnOpenSettingPanel() {
    GameObject* screen = settingPanelObject.Get();
    if (!screen) return;
    screen->SetActive(true);
    CommonFunction::instance().OnCommonPanelTween(settingTweenPanel.Get(), 0.5f, 0.8f);
}

// The click sounds before the switch changes: turning sound off still clicks, turning it on does not.
void settingPanel::OnSoundClick() {
    SoundManager::instance()->PlayClick();
    ShowSwitch(soundImage, SoundManager::instance()->OnSetSound());
}

// The switch itself does not vibrate.
void settingPanel::OnVibrateClick() {
    SoundManager::instance()->PlayClick();
    PhonePluginHelper& plugin = PhonePluginHelper::instance();
    plugin.isVibrate = !plugin.isVibrate;
    PlayerPrefs::SetInt("isVibrate", plugin.isVibrate ? 1 : 0);
    ShowSwitch(vibrateImage, plugin.isVibrate);
}

// No closing animation: the screen goes at once.
void settingPanel::OnCloseClick() {
    SoundManager::instance()->PlayClick();
    SetActive(settingPanelObject, false);
}

}  // namespace Game
