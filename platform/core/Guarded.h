// Runs one engine callback so that an exception escaping it is logged at severity Exception and
// the caller goes on with the next callback: no exception from game code leaves the engine
// half-way through a frame, an activation or a destruction. `unknown` is what is logged when the
// thrown thing is not a std::exception; `onFailure` runs before the line is logged (to put back
// what the callback had borrowed, before a log listener can look). True when `f` ran to its end.
#pragma once

#include "platform/core/Log.h"

#include <exception>
#include <string_view>

namespace Engine {

template <class F, class OnFailure>
bool Guarded(F&& f, std::string_view unknown, OnFailure&& onFailure) {
    try {
        f();
        return true;
    } catch (const std::exception& e) {
        onFailure();
        Debug::LogException(e);
    } catch (...) {
        onFailure();
        Debug::LogException(unknown);
    }
    return false;
}

template <class F>
bool Guarded(F&& f, std::string_view unknown = "unknown exception") {
    return Guarded(f, unknown, [] {});
}

}  // namespace Engine
