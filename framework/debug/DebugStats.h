// The statistics page: device, operating system, processor, memory, graphics, frame rate, network
// and folder figures as read-only text lines, and the frame-rate sampling that runs while it is open.
#pragma once

#include "framework/debug/DebugObject.h"
#include "platform/math/Vector.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace Framework {

class DebugStats : public DebugObject {
public:
    static constexpr std::string_view TITLE = "Stats";
    static constexpr std::array<std::string_view, 6> UNITS{"B", "KB", "MB", "GB", "TB", "PB"};
    static constexpr std::string_view FORMAT_UNITS = "{0}{1}";
    static constexpr std::string_view FORMAT_STRING = "f1";
    static constexpr float UNIT_GHZ = 0.001f;
    static constexpr int64_t UNIT_MB = 1048576;

    float interval() const { return m_Interval; }
    void SetInterval(float seconds) { m_Interval = seconds; }
    int32_t fps() const { return m_Fps; }

    const std::string& title() const override { return m_Title; }
    void OnInit() override;
    void OnUpdate() override;
    void OnGUI() override;

    // --- Figures ----------------------------------------------------------------------------------
    static std::string GetUnit(double value, std::string_view format);   // 1536 → "1.5KB"
    static void AppendUnit(std::string& out, double value, std::string_view format);
    static int32_t GetPing();                  // mean ping of the open connections, ms; 0 with none
    static int64_t GetReceiveBytes();
    static int64_t GetSendBytes();

    const std::array<std::string, 11>& lines() const { return m_Lines; }   // as of the last pass

private:
    void FormatLines();

    const std::string m_Title{TITLE};
    float m_Interval = 0.f;
    int32_t m_Fps = 0;
    float m_Time = 0.f;
    int32_t m_Frame = 0;
    Engine::Vector2 m_ScrollPosition{0.f, 0.f};
    // Figures that do not change while the program runs, read once.
    std::string m_Device, m_OS, m_CPU, m_GPU, m_GPUVersion;
    double m_CPUGhz = 0.0, m_RAMBytes = 0.0, m_GRAMBytes = 0.0;
    std::array<std::string, 11> m_Lines;      // reused each pass: no allocation once grown
};

}  // namespace Framework
