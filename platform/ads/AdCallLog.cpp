#include "platform/ads/AdCallLog.h"
#include "platform/ads/DesktopAdNetwork.h"
#include "platform/core/Application.h"
#include "platform/core/File.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

#include <fmt/format.h>

#include <string>

namespace Engine {

void AdCallLog::Record(std::string_view call, std::string_view placement, nlohmann::ordered_json details) {
    nlohmann::ordered_json line = {{"frame", Time::frameCount()}, {"time", Time::unscaledTime()}, {"call", call}};
    if (!placement.empty()) line["placement"] = placement;
    if (!details.is_null())
        for (auto& [key, value] : details.items()) line[key] = value;
    try {
        File::Append(Application::persistentDataPath() + "/" + std::string(DesktopAdNetwork::callLogName), line.dump() + "\n");
        m_Failed = false;
    } catch (const std::exception& e) {
        if (!m_Failed) Debug::LogError(fmt::format("Ad calls are not recorded: {0}", e.what()));
        m_Failed = true;
    }
}

}  // namespace Engine
