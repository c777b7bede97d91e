/*
 * Keeps one look for the whole program, edited in place through current(), and a request count
 * that Reset zeroes along with it.
 */
#include "platform/render/RenderSettings.h"

namespace Engine {

RenderSettings::Look& RenderSettings::current() {
    static Look look;
    return look;
}

namespace {
int s_EnvironmentUpdates = 0;
}

void RenderSettings::Reset() {
    current() = Look{};
    s_EnvironmentUpdates = 0;
}

void RenderSettings::UpdateEnvironment() { ++s_EnvironmentUpdates; }
int RenderSettings::environmentUpdates() { return s_EnvironmentUpdates; }

}  // namespace Engine
