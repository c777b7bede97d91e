/*
 * Parents a manager's transform under Core, out of line because the template header only
 * forward-declares Core.
 */
#include "framework/core/MonoSingleton.h"
#include "framework/core/Core.h"

namespace Framework::detail {

void AttachToCore(Engine::Transform* transform) {
    transform->SetParent(Core::instance()->transform(), false);
}

}  // namespace Framework::detail
