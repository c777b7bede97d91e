/*
 * Starts the game's UI and hides level changes behind black. Start-up looks up the tagged root,
 * hands each screen its child transform and ends in a fade-in. That fade and later ones go through
 * OnBlackToCallBack, which drives one overlay: its alpha sets what the player sees, its
 * raycastTarget whether presses are blocked, and the follow-up work runs when the tweens complete.
 */
#include "game/screens/UIManager.h"

#include "framework/core/OrvoExtendUtils.h"
#include "game/screens/interfacePanel.h"
#include "game/screens/resultPanel.h"
#include "game/screens/settingPanel.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/UITweens.h"

namespace Game {

using namespace Engine;
using Framework::OrvoExtendUtils;

void UIManager::OnInit() {
    GameObject* root = GameObject::FindWithTag("UIManager");
    if (!root) {
        Debug::LogError("No object is tagged \"UIManager\": the game has no screens.");
        return;
    }
    myTransform = root->transform();
    myCanvas = root->GetComponent<Canvas>();
    black = OrvoExtendUtils::FindComponent<Image>(root->transform(), "black");
    if (Image* overlay = black.Get()) overlay->raycastTarget = false;

    interfacePanel::instance().Init(root->transform()->Find("interfacePanel"));
    settingPanel::instance().Init(root->transform()->Find("settingPanel"));
    resultPanel::instance().Init(root->transform()->Find("resultPanel"));

    // Comes last, so the screens are set up before the overlay starts to clear.
    OnBlackToCallBack({}, false);
}

void UIManager::OnBlackToCallBack(Delegate<void()> targetAction, bool isloop) {
    Image* overlay = black.Get();
    if (!overlay) {   // no overlay to hide behind: the change happens in plain sight
        if (targetAction) targetAction();
        return;
    }
    overlay->raycastTarget = true;
    // The start alpha is set outright, whatever an earlier fade left: 0 when the screen must first
    // go dark, 1 when it starts covered.
    overlay->SetColor(Color(0.f, 0.f, 0.f, isloop ? 0.f : 1.f));
    // The callbacks run half a second or more later, so they hold a Ref and look the overlay up
    // again instead of keeping the raw pointer.
    const Ref<Image> faded(overlay);
    if (isloop) {
        UITweens::Fade(overlay, 1.f, 0.5f)->SetEase(Ease::Linear)->OnComplete([faded, targetAction = std::move(targetAction)] {
            // The way back is under way before the action runs (both start moving next frame), so
            // an action that throws cannot leave the screen black and every press blocked.
            if (Image* o = faded.Get())
                UITweens::Fade(o, 0.f, 0.5f)->SetEase(Ease::Linear)->OnComplete([faded] {
                    if (Image* done = faded.Get()) done->raycastTarget = false;
                });
            if (targetAction) targetAction();
        });
    } else {
        UITweens::Fade(overlay, 0.f, 0.5f)->SetEase(Ease::Linear)->OnComplete([faded, targetAction = std::move(targetAction)] {
            if (Image* o = faded.Get()) o->raycastTarget = false;
            if (targetAction) targetAction();
        });
    }
}

}  // namespace Game
