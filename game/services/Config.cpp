/*
 * Builds each address and folder on its first call, then returns a reference to that same stored
 * string for the rest of the run.
 */
#include "game/services/Config.h"

#include "platform/core/Application.h"

#ifndef BH_ASSET_SERVER_HOST
// Applies only when the build has not defined the host itself.
#define BH_ASSET_SERVER_HOST "localhost"
#endif

namespace Game {

const std::string& Config::URL_RESOURCE() {
    static const std::string value = std::string("http://") + BH_ASSET_SERVER_HOST + ":8080";
    return value;
}

const std::string& Config::URL_ASSET_BUNDLE() {
    static const std::string value = URL_RESOURCE() + "/AssetBundle/" + PLATFORM;
    return value;
}

const std::string& Config::PATH_LOG() {
    static const std::string value = Engine::Application::persistentDataPath() + "/Log";
    return value;
}

const std::string& Config::PATH_CACHE() {
    static const std::string value = Engine::Application::persistentDataPath() + "/Cache";
    return value;
}

}  // namespace Game
