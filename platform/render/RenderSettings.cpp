#include "platform/render/RenderSettings.h"

namespace Engine {

RenderSettings::Look& RenderSettings::current() {
    static Look look;
    return look;
}

void RenderSettings::Reset() { current() = Look{}; }

}  // namespace Engine
