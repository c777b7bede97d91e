// How one kind of asset file becomes an asset. Modules register their kinds with Resources
// (audio clips, animator controllers, materials); Resources picks the kind by file extension.
#pragma once

#include "platform/core/Object.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Engine {

// One file on its way in.
struct AssetFile {
    std::string path;    // resource path without extension: "Sounds/good"
    std::string file;    // for messages: "resources/Sounds/good.wav"
    // The whole file. A loader may take it (std::move) instead of copying: nothing reads it after.
    mutable std::string bytes;

    // The last segment of the path ("good"): what an asset read from the file is called unless it
    // names itself.
    std::string name() const {
        const size_t slash = path.rfind('/');
        return slash == std::string::npos ? path : path.substr(slash + 1);
    }
};

struct AssetLoader {
    std::string kind;                      // "AudioClip": what the file holds, for messages
    std::vector<std::string> extensions;   // with the dot: ".wav", ".ogg"
    // Throws AssetError (or any std::exception) for a file it cannot read; never returns null.
    std::function<std::shared_ptr<Object>(const AssetFile&)> load;
};

}  // namespace Engine
