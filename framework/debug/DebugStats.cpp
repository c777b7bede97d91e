/*
 * Samples the frame rate and turns machine, memory, network and folder figures into eleven text
 * rows. OnInit reads the fixed figures once; OnUpdate counts frames and refreshes the rate once
 * per interval; each OnGUI pass rebuilds all rows through FormatLines and draws them. The rows are
 * kept between passes, so each one has to be cleared or assigned before AppendUnit adds to it.
 */
#include "framework/debug/DebugStats.h"

#include "framework/debug/ConnectionFigures.h"
#include "framework/network/NetworkSystem.h"
#include "platform/core/Application.h"
#include "platform/core/Format.h"
#include "platform/core/Time.h"
#include "platform/gui/GUILayout.h"
#include "platform/profiler/Profiler.h"
#include "platform/system/SystemInfo.h"

#include <algorithm>
#include <charconv>
#include <vector>

namespace Framework {

using namespace Engine;

namespace {
// "f1" (fixed point, one decimal) and its kin: the digits after f or F; 2 when there are none.
int Precision(std::string_view format) {
    // from_chars leaves this 2 in place when it finds no number: "f1" gives 1, "f" and "fx" give
    // 2, and "f20" is cut to 15.
    int digits = 2;
    if (format.size() > 1 && (format[0] == 'f' || format[0] == 'F'))
        std::from_chars(format.data() + 1, format.data() + format.size(), digits);
    return std::clamp(digits, 0, 15);
}

// Replaces the row's text, where AppendUnit adds to it; clearing keeps the string's capacity.
template <class... Args>
void Line(std::string& out, Engine::FormatPatternFor<Args...> pattern, const Args&... args) {
    out.clear();
    Engine::AppendFormat(out, pattern, args...);
}
}  // namespace

void DebugStats::OnInit() {
    m_Interval = 1.f / 3.f;
    m_Device = SystemInfo::deviceModel();
    m_OS = SystemInfo::operatingSystem();
    m_CPU = SystemInfo::processorType();
    m_GPU = SystemInfo::graphicsDeviceName();
    m_GPUVersion = SystemInfo::graphicsDeviceVersion();
    // A frequency of 3600 becomes 3.6 here.
    m_CPUGhz = static_cast<double>(static_cast<float>(SystemInfo::processorFrequency()) * UNIT_GHZ);
    // Multiplied in 64 bits: 16384 MB are 17179869184 bytes, more than 32 bits can hold.
    m_RAMBytes = static_cast<double>(static_cast<int64_t>(SystemInfo::systemMemorySize()) * UNIT_MB);
    m_GRAMBytes = static_cast<double>(static_cast<int64_t>(SystemInfo::graphicsMemorySize()) * UNIT_MB);
}

void DebugStats::OnUpdate() {
    m_Time += Time::deltaTime();
    ++m_Frame;
    if (m_Time >= m_Interval) {
        // The mean over the whole interval, truncated: 20 frames in 0.34 s give 58. The elapsed
        // time is used rather than m_Interval, because the last frame usually runs past it.
        m_Fps = static_cast<int32_t>(static_cast<float>(m_Frame) / m_Time);
        m_Time = 0.f;
        m_Frame = 0;
    }
}

void DebugStats::AppendUnit(std::string& out, double value, std::string_view format) {
    size_t unit = 0;
    // Stops at the last unit, so 5120 PB stays "5120.0PB" instead of running off the table. 1536
    // is divided once and gives 1.5 with unit 1, "KB"; values below 1024, negative ones included,
    // stay in bytes.
    while (value >= 1024.0 && unit < UNITS.size() - 1) {
        value /= 1024.0;
        ++unit;
    }
    Engine::AppendFormat(out, "{0:.{1}f}{2}", value, Precision(format), UNITS[unit]);
}

std::string DebugStats::GetUnit(double value, std::string_view format) {
    std::string out;
    AppendUnit(out, value, format);
    return out;
}

namespace {
// The registry's connections; an empty list when it has none (or no array at all).
const std::vector<NetworkSystem::ServerPtr>& Connections() {
    // Static because the function returns a reference, which must outlive the call when there is
    // no array.
    static const std::vector<NetworkSystem::ServerPtr> none;
    const auto& all = NetworkSystem::GetAll();
    return all ? *all : none;
}
}  // namespace

int32_t DebugStats::GetPing() { return detail::MeanPing(Connections()); }
int64_t DebugStats::GetReceiveBytes() { return detail::ReceivedBytes(Connections()); }
int64_t DebugStats::GetSendBytes() { return detail::SentBytes(Connections()); }

void DebugStats::FormatLines() {
    const std::string_view f = FORMAT_STRING;
    const int precision = Precision(f);
    Line(m_Lines[0], "Device:\t{0}", m_Device);
    Line(m_Lines[1], "OS:\t{0}", m_OS);
    Line(m_Lines[2], "CPU:\t{0} ({1:.{2}f}Ghz)", m_CPU, m_CPUGhz, precision);
    Line(m_Lines[3], "GPU:\t{0} ({1})", m_GPU, m_GPUVersion);
    std::string& ram = m_Lines[4];
    // The unit is chosen at run time, so this row is put together in pieces; assign drops the
    // previous pass's text first.
    ram.assign("RAM:\t");
    AppendUnit(ram, m_RAMBytes, f);
    ram.append(" (Used:");
    AppendUnit(ram, static_cast<double>(Profiler::GetTotalAllocatedMemory()), f);
    ram.append(")");
    std::string& gram = m_Lines[5];
    gram.assign("GRAM:\t");
    AppendUnit(gram, m_GRAMBytes, f);
    Line(m_Lines[6], "FPS:\t{0} (Frames:{1}\tTime:{2:.{3}f}s)", m_Fps, Time::frameCount(), Time::time(), precision);
    std::string& ping = m_Lines[7];
    // Line clears the row and leaves the bracket open; the byte sums and the closing bracket
    // follow by appending.
    Line(ping, "PING:\t{0}ms\t(Receive:", GetPing());
    AppendUnit(ping, static_cast<double>(GetReceiveBytes()), f);
    ping.append("\tSend:");
    AppendUnit(ping, static_cast<double>(GetSendBytes()), f);
    ping.append(")");
    Line(m_Lines[8], "PATH:\t{0}", Application::dataPath());
    Line(m_Lines[9], "S_PATH:\t{0}/streaming", Application::dataPath());   // streamingAssetsPath, without its copy
    Line(m_Lines[10], "P_PATH:\t{0}", Application::persistentDataPath());
}

void DebugStats::OnGUI() {
    FormatLines();
    GUILayout::BeginScrollView(m_ScrollPosition, "Box");
    // Passed as a view, through which the text can't be changed, while the console hands its input
    // string itself to the same call for editing.
    for (const std::string& line : m_Lines) GUILayout::TextArea(std::string_view(line));
    GUILayout::EndScrollView();
}

}  // namespace Framework
