// The framework's fixed defaults: where the asset server is and where the log and the download
// cache go. The server's host is a build setting (CMake BH_ASSET_SERVER_HOST, default localhost);
// the folders follow the persistent data folder as it is at the first use of each value.
#pragma once

#include <string>

namespace Game {

class Config {
public:
    static const std::string& URL_RESOURCE();        // "http://<host>:8080"
    static constexpr const char* PLATFORM = "Android";
    static const std::string& URL_ASSET_BUNDLE();    // URL_RESOURCE + "/AssetBundle/" + PLATFORM
    static const std::string& PATH_LOG();            // <persistent data folder>/Log
    static const std::string& PATH_CACHE();          // <persistent data folder>/Cache
};

}  // namespace Game
