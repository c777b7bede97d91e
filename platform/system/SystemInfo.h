// What the program runs on: device, operating system, processor, memory and graphics device.
// Read once from the system on first use (graphics figures from the active render backend).
#pragma once

#include <string>

namespace Engine {

enum class DeviceType { Unknown, Handheld, Console, Desktop };

class SystemInfo {
public:
    // --- Device ----------------------------------------------------------------------------
    static const std::string& deviceModel();            // e.g. "LENOVO 20XW" (DMI), "PC" when unknown
    static const std::string& deviceName();             // the host name
    static DeviceType deviceType();                     // Desktop here
    static const std::string& deviceUniqueIdentifier(); // the machine id, stable across runs

    // --- Operating system ------------------------------------------------------------------
    static const std::string& operatingSystem();        // e.g. "Linux 6.1.0 Debian GNU/Linux 12 (bookworm) 64bit"

    // --- Processor and memory ----------------------------------------------------------------
    static const std::string& processorType();          // the model name
    static int processorFrequency();                    // MHz (the fastest a core can run); 0 if unknown
    static int processorCount();                        // hardware threads
    static int systemMemorySize();                      // MB

    // --- Graphics (from the active backend: the null device when headless) -------------------
    static std::string graphicsDeviceName();
    static std::string graphicsDeviceVendor();
    static std::string graphicsDeviceVersion();
    static int graphicsMemorySize();                    // MB of dedicated memory; 0 when shared or unknown

    // --- Features --------------------------------------------------------------------------
    static bool supportsVibration();                    // a rumble-capable game controller is connected
};

}  // namespace Engine
