// Holds the build's configuration asset for the whole run, once the advertising start-up has
// loaded it (ADSManager::InitAdSDK); empty before.
#pragma once

#include "game/services/MiraboAppConfig.h"

#include <memory>

namespace Game {

class AppConfig {
public:
    inline static std::shared_ptr<MiraboAppConfig> myMiraboAppConfig;
};

}  // namespace Game
