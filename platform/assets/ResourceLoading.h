// Inside the assets module: loading named assets while reading another file. Errors propagate
// (as AssetError) to the file being read instead of being logged.
#pragma once

#include "platform/core/Object.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {
class JsonReader;
}

namespace Engine::detail {

// What an {"asset": path} member names: the path and every asset found there.
struct NamedAssets {
    std::string path;
    std::vector<std::shared_ptr<Object>> found;
};

// Reads `pathReader` (the "asset" member) and loads what it names. A file that cannot be loaded fails
// at that place in the file being read, as "the <kind> "path" cannot be loaded: why".
NamedAssets LoadNamedOrFail(const JsonReader& pathReader, std::string_view kind);

// Every asset at the path, one per kind found; empty if there is no file. Throws AssetError for a
// malformed file and for a file that, through its references, needs itself.
std::vector<std::shared_ptr<Object>> LoadAllOrThrow(std::string_view path);

}  // namespace Engine::detail
