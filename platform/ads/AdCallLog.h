// The desktop ad network's record of the SDK calls it received: one JSON line per call (frame,
// time, call, placement, details) in DesktopAdNetwork::callLogName in the persistent data folder,
// so a run's requests can be counted afterwards. Lines are built in a kept buffer and written by
// the call log's own thread (CallLog.h), so a call allocates nothing.
#pragma once

#include "platform/ads/AdNetwork.h"
#include "platform/core/CallLog.h"
#include "platform/core/JsonWriter.h"

#include <string_view>

namespace Engine {

class AdCallLog {
public:
    AdCallLog();

    // frame, time, call and (if any) placement written; the caller adds the details, then End().
    JsonWriter& Begin(std::string_view call, std::string_view placement = {});
    void End();
    void Record(std::string_view call, std::string_view placement = {}) { Begin(call, placement); End(); }

    // Pairs as one object; a repeated key keeps its first place and takes the last value.
    static void WritePairs(JsonWriter& line, const AdPairs& pairs);

private:
    JsonWriter m_Line;
    CallLog m_Log;
};

}  // namespace Engine
