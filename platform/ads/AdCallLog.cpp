/*
 * Builds each line in the one shared writer: Begin starts it and returns it for the caller's
 * details, End closes it and hands it to the log. Begin and End therefore go in pairs, and a
 * second Begin must wait for the first line's End.
 */
#include "platform/ads/AdCallLog.h"
#include "platform/ads/DesktopAdNetwork.h"
#include "platform/core/Time.h"

#include <string>

namespace Engine {

AdCallLog::AdCallLog() : m_Log(std::string(DesktopAdNetwork::callLogName), "Ad calls") {}

JsonWriter& AdCallLog::Begin(std::string_view call, std::string_view placement) {
    m_Line.Begin().Key("frame").Int(Time::frameCount()).Key("time").Number(Time::unscaledTime()).Key("call").String(call);
    if (!placement.empty()) m_Line.Key("placement").String(placement);
    return m_Line;
}

void AdCallLog::End() { m_Log.Append(m_Line.End()); }

// Quadratic, but needs no extra storage. Pairs a=1, b=2, a=3 come out as a "3", then b "2".
void AdCallLog::WritePairs(JsonWriter& line, const AdPairs& pairs) {
    line.BeginObject();
    for (size_t i = 0; i < pairs.size(); ++i) {
        const std::string& key = pairs[i].first;
        bool seen = false;
        for (size_t k = 0; k < i && !seen; ++k) seen = pairs[k].first == key;
        if (seen) continue;
        const std::string* value = &pairs[i].second;
        for (size_t k = i + 1; k < pairs.size(); ++k)
            if (pairs[k].first == key) value = &pairs[k].second;
        line.Key(key).String(*value);
    }
    line.EndObject();
}

}  // namespace Engine
