// Runs one engine callback so that an exception escaping it is logged at severity Exception and
// the caller goes on with the next callback: no exception from game code leaves the engine
// half-way through a frame, an activation or a destruction. `unknown` is what is logged when the
// thrown thing is not a std::exception.
#pragma once

#include "platform/core/Log.h"

#include <exception>
#include <string_view>

namespace Engine {

template <class F>
void Guarded(F&& f, std::string_view unknown = "unknown exception") {
    try {
        f();
    } catch (const std::exception& e) {
        Debug::LogException(e);
    } catch (...) {
        Debug::LogException(unknown);
    }
}

}  // namespace Engine
