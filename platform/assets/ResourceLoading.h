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

// Where the paths a file names are looked up first while that file is built: a bundle building its
// assets resolves them in itself and in the other open bundles before the resource folder.
class AssetScope {
public:
    virtual ~AssetScope() = default;
    // Every asset at `path` this scope holds, loaded; empty when it holds none. Throws AssetError.
    virtual std::vector<std::shared_ptr<Object>> Find(const std::string& path) = 0;
};

// Makes `scope` the innermost scope for its lifetime (main thread).
class ScopeGuard {
public:
    explicit ScopeGuard(AssetScope* scope);
    ~ScopeGuard();
    ScopeGuard(const ScopeGuard&) = delete;
    ScopeGuard& operator=(const ScopeGuard&) = delete;
};

}  // namespace Engine::detail
