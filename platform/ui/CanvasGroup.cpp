/*
 * Answers whether a node may be interacted with by walking from it up to the root, stopping at the
 * first group that settles the matter.
 */
#include "platform/ui/CanvasGroup.h"
#include "platform/core/GameObject.h"
#include "platform/ui/detail/NodeKind.h"

namespace Engine {

CanvasGroup::~CanvasGroup() = default;

bool CanvasGroup::AllowsInteraction(const Transform* t) {
    for (; t; t = t->parent()) {
        for (const auto& c : t->gameObject()->components()) {
            if (detail::KindOf(*c) != detail::NodeKind::CanvasGroup || !c->enabled()) continue;
            const auto* g = static_cast<const CanvasGroup*>(c.get());
            // Tested before ignoreParentGroups, so a non-interactable group blocks even when it
            // ignores its parents.
            if (!g->interactable) return false;
            if (g->ignoreParentGroups) return true;
        }
    }
    return true;
}

}  // namespace Engine
