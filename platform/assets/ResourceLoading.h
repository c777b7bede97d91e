// Inside the assets module: loading named assets while reading another file. Errors propagate
// (as AssetError) to the file being read instead of being logged.
#pragma once

#include "platform/core/Object.h"

#include <memory>
#include <string_view>
#include <vector>

namespace Engine::detail {

// Every asset at the path, one per kind found; empty if there is no file. Throws AssetError for a
// malformed file and for a file that, through its references, needs itself.
std::vector<std::shared_ptr<Object>> LoadAllOrThrow(std::string_view path);

}  // namespace Engine::detail
