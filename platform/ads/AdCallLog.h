// The desktop ad network's record of the SDK calls it received: one JSON line per call (frame,
// time, call, placement, details) appended to DesktopAdNetwork::callLogName in the persistent data folder, so a
// run's requests can be counted afterwards. A file that cannot be written is said once.
#pragma once

#include <nlohmann/json.hpp>

#include <string_view>

namespace Engine {

class AdCallLog {
public:
    void Record(std::string_view call, std::string_view placement = {}, nlohmann::ordered_json details = nullptr);

private:
    bool m_Failed = false;   // said once until a line goes through again
};

}  // namespace Engine
