/*
 * Runs one pooled pop-up from placement to return. OnShow fills in the rating and combo, places
 * the object and pops it in. It then chains two tweens: the end of the rise starts the fade, and
 * the end of the fade hands the object back. OnHide cuts the chain short and returns it early.
 * Both rely on the references FindParts caches.
 */
#include "game/screens/textEffect.h"

#include "framework/core/OrvoExtendUtils.h"
#include "game/screens/CommonFunction.h"
#include "game/screens/interfacePanel.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Log.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"
#include "platform/ui/UITweens.h"

#include <algorithm>

namespace Game {

using namespace Engine;
using Framework::OrvoExtendUtils;

BH_REGISTER_COMPONENT(textEffect, (void)r)

bool textEffect::FindParts() {
    // Once all four parts are held, later shows of a reused instance skip the lookup.
    if (myRectTransform && myCanvasGroup && strDataText && combText) return true;
    myTransform = transform();
    myRectTransform = dynamic_cast<RectTransform*>(transform());
    myCanvasGroup = GetComponent<CanvasGroup>();
    if (transform()->Find("0") && transform()->Find("1")) {
        strDataText = OrvoExtendUtils::FindComponent<Text>(transform(), "0");
        combText = OrvoExtendUtils::FindComponent<Text>(transform(), "1");
    }
    if (myRectTransform && myCanvasGroup && strDataText && combText) return true;
    Debug::LogError("The pop-up \"" + gameObject()->name() +
                    "\" needs a RectTransform, a CanvasGroup and text children \"0\" and \"1\".");
    return false;
}

void textEffect::OnShow(Framework::ObjectPool<textEffect>* objectPool, Vector2 targetVector2, int type, int comb) {
    if (!FindParts()) {   // a broken template costs the pop-up, never the landing
        if (objectPool) objectPool->Remove(this);
        return;
    }
    interfacePanel::instance().OnHideText();   // two texts in the middle of the screen would read as one
    // A type other than 1 falls back to 0, so the two-entry arrays are never indexed out of range.
    const size_t rating = type == 1 ? 1 : 0;
    strDataText->SetText(strDatas[rating]);
    strDataText->SetColor(colors[rating]);
    combText->gameObject()->SetActive(comb > 0);
    combText->SetText(std::to_string(comb));

    m_Pool = objectPool;
    RectTransform* rect = myRectTransform.Get();
    rect->SetAnchoredPosition(targetVector2);
    // A reused pop-up comes back with alpha 0 from its last fade, so it is made opaque again.
    myCanvasGroup->alpha = 1.f;
    rect->SetLocalScale(Vector3(kRestScale));
    CommonFunction::instance().OnCommonPanelTween(rect, 0.5f, 0.8f);

    // Relative to the position set above: from y 100 the rise ends at y 150.
    UITweens::AnchorPosY(rect, kRise, kRiseTime)->SetRelative()->OnComplete([this, objectPool] {
        if (CanvasGroup* group = myCanvasGroup.Get())
            UITweens::Fade(group, 0.f, kFadeTime)->OnComplete([this, objectPool] {
                if (objectPool) objectPool->Remove(this);
            });
    });
}

void textEffect::OnHide() {
    // The rise runs on the rectangle and the fade on the group, so both targets have to be
    // cleared.
    if (RectTransform* rect = myRectTransform.Get()) Tweens::Kill(rect);
    if (CanvasGroup* group = myCanvasGroup.Get()) Tweens::Kill(group);
    if (m_Pool) m_Pool->Remove(this);
    m_Pool = nullptr;
}

}  // namespace Game
