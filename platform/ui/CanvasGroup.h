// Settings for a whole subtree at once: a shared alpha (multiplied into everything drawn below),
// whether its selectables can be used, and whether its graphics catch pointer hits. A group with
// alpha 0 that blocks raycasts is invisible yet still catches presses.
#pragma once

#include "platform/core/Component.h"

namespace Engine {

class CanvasGroup : public Component {
public:
    CanvasGroup() = default;
    ~CanvasGroup() override;

    float alpha = 1.f;                 // multiplied down the subtree
    bool interactable = true;          // false: selectables below ignore the pointer and show disabled
    bool blocksRaycasts = true;        // false: graphics below let hits through
    bool ignoreParentGroups = false;   // start afresh instead of combining with groups above

    float GetAlpha() const { return alpha; }              // accessors for bindings (tweens)
    void SetAlpha(float a) { alpha = a; }

    // Whether the groups above t (t's own included) allow interaction.
    static bool AllowsInteraction(const class Transform* t);
};

}  // namespace Engine
