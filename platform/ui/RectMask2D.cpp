/*
 * Asks for a RectTransform on attachment, which supplies the rectangle to clip to.
 */
#include "platform/ui/RectMask2D.h"
#include "platform/core/GameObject.h"
#include "platform/ui/RectTransform.h"

namespace Engine {

RectMask2D::~RectMask2D() = default;

void RectMask2D::OnAttached() { gameObject()->AddComponent<RectTransform>(); }

}  // namespace Engine
