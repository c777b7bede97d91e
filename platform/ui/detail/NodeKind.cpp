#include "platform/ui/detail/NodeKind.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectMask2D.h"

#include <typeinfo>
#include <utility>
#include <vector>

namespace Engine::detail {

NodeKind KindOf(const Component& c) {
    // A handful of component classes exist; a short list of their type identities beats a map.
    static std::vector<std::pair<const std::type_info*, NodeKind>> known;
    const std::type_info* type = &typeid(c);
    for (const auto& [t, kind] : known)
        if (t == type) return kind;
    NodeKind kind = NodeKind::Other;
    if (dynamic_cast<const Graphic*>(&c)) kind = NodeKind::Graphic;
    else if (dynamic_cast<const CanvasGroup*>(&c)) kind = NodeKind::CanvasGroup;
    else if (dynamic_cast<const RectMask2D*>(&c)) kind = NodeKind::RectMask2D;
    known.emplace_back(type, kind);
    return kind;
}

}  // namespace Engine::detail
