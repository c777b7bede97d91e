/*
 * Collects facts about the machine from Linux system files and calls, and serves them through
 * static getters. The first getter that needs them builds one Info, whose constructor reads the
 * sources in turn and has a second source or a fixed default for several of them. The graphics
 * getters bypass that snapshot and ask the render backend at each call.
 */
#include "platform/system/SystemInfo.h"
#include "platform/render/Graphics.h"

#include <SDL.h>

#include <sys/sysinfo.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <thread>

namespace Engine {

namespace {

// Double quotes are stripped with the white space because os-release may quote its values. Text
// made only of these characters gives an empty string.
std::string Trim(std::string s) {
    const auto first = s.find_first_not_of(" \t\r\n\"");
    const auto last = s.find_last_not_of(" \t\r\n\"");
    return first == std::string::npos ? std::string() : s.substr(first, last - first + 1);
}

// A file that cannot be opened gives an empty string, which the callers test for.
std::string ReadLine(const char* path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return Trim(line);
}

// The value of the first "key: value" (or key=value) line whose key is `key`.
std::string FindKey(const char* path, const std::string& key, char separator) {
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        // Only the first separator splits the line, so the value may contain more of them.
        const auto sep = line.find(separator);
        if (sep == std::string::npos) continue;
        if (Trim(line.substr(0, sep)) == key) return Trim(line.substr(sep + 1));
    }
    return {};
}

struct Info {
    std::string model, name, id, os, processor;
    int frequency = 0, count = 0, memory = 0;

    Info() {
        const std::string vendor = ReadLine("/sys/class/dmi/id/sys_vendor");
        const std::string product = ReadLine("/sys/class/dmi/id/product_name");
        model = Trim(vendor + " " + product);
        if (model.empty()) model = "PC";

        // One byte is held back so that a truncated name still ends in a zero.
        char host[256] = {};
        name = gethostname(host, sizeof host - 1) == 0 && host[0] ? host : "localhost";
        id = ReadLine("/etc/machine-id");
        if (id.empty()) id = ReadLine("/var/lib/dbus/machine-id");

        // Zeroed so that a failed uname leaves machine[0] at 0 and the processor falls back to
        // "unknown".
        utsname u{};
        std::string kernel = uname(&u) == 0 ? std::string(u.sysname) + " " + u.release : "Linux";
        const std::string distribution = FindKey("/etc/os-release", "PRETTY_NAME", '=');
        os = kernel + (distribution.empty() ? "" : " " + distribution) + (sizeof(void*) == 8 ? " 64bit" : " 32bit");

        processor = FindKey("/proc/cpuinfo", "model name", ':');
        if (processor.empty()) processor = u.machine[0] ? u.machine : "unknown";
        const std::string maxKHz = ReadLine("/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq");
        // The file holds kHz: 4200000 becomes 4200 MHz. Without it the first "cpu MHz" entry is
        // used, or 0.
        if (!maxKHz.empty()) frequency = std::atoi(maxKHz.c_str()) / 1000;
        if (frequency == 0) frequency = static_cast<int>(std::atof(FindKey("/proc/cpuinfo", "cpu MHz", ':').c_str()));
        count = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));

        struct sysinfo s {};
        // totalram counts units of mem_unit bytes: 4194304 units of 4096 bytes give 16384 MB.
        if (::sysinfo(&s) == 0) memory = static_cast<int>(static_cast<unsigned long long>(s.totalram) * s.mem_unit / (1024ull * 1024ull));
    }
};

// Built once, even if several threads call first together, and never replaced, so getters can
// return references into it.
const Info& I() {
    static const Info info;
    return info;
}

}  // namespace

const std::string& SystemInfo::deviceModel() { return I().model; }
const std::string& SystemInfo::deviceName() { return I().name; }
DeviceType SystemInfo::deviceType() { return DeviceType::Desktop; }
const std::string& SystemInfo::deviceUniqueIdentifier() { return I().id; }
const std::string& SystemInfo::operatingSystem() { return I().os; }
const std::string& SystemInfo::processorType() { return I().processor; }
int SystemInfo::processorFrequency() { return I().frequency; }
int SystemInfo::processorCount() { return I().count; }
int SystemInfo::systemMemorySize() { return I().memory; }
std::string SystemInfo::graphicsDeviceName() { return Graphics::backend().deviceInfo().name; }
std::string SystemInfo::graphicsDeviceVendor() { return Graphics::backend().deviceInfo().vendor; }
std::string SystemInfo::graphicsDeviceVersion() { return Graphics::backend().deviceInfo().version; }
int SystemInfo::graphicsMemorySize() { return Graphics::backend().deviceInfo().memoryMB; }

}  // namespace Engine
