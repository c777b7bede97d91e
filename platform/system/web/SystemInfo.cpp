// What the page can tell of the device: the browser's own words (user agent, platform, cores,
// memory where the browser says), the page's host name, and an identifier kept in the page's
// local storage, stable across visits.
#include "platform/system/SystemInfo.h"
#include "platform/render/Graphics.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace Engine {

namespace {

// One fact of the browser as a malloc'd UTF-8 string.
EM_JS(char*, bh_browser_fact, (int which), {
    var text = "";
    try {
        // An exception leaves text as it stood at that moment, so the code after the catch still
        // returns a valid, possibly empty, string.
        switch (which) {
            case 0: text = navigator.userAgent || ""; break;
            case 1: text = location.hostname || "localhost"; break;
            case 2:
                text = localStorage.getItem("bridgeherd.deviceId") || "";
                if (!text) {
                    // Sixteen random bytes make an identifier of 32 hex digits. It is drawn only
                    // when storage holds none, and storing it lets later visits find the same one.
                    var bytes = new Uint8Array(16);
                    crypto.getRandomValues(bytes);
                    // Adding 256 forces three hex digits, and dropping the first keeps a leading
                    // zero: 5 becomes 261, "105", then "05".
                    text = Array.from(bytes, function(b) { return (b + 256).toString(16).substring(1); }).join("");
                    localStorage.setItem("bridgeherd.deviceId", text);
                }
                break;
            case 3: text = (navigator.userAgentData && navigator.userAgentData.platform) || navigator.platform || "Web"; break;
            case 4: text = String(navigator.hardwareConcurrency || 1); break;
            // The browser reports gigabytes, so 8 becomes "8192" MB; a browser that does not say
            // gives "0".
            case 5: text = String(navigator.deviceMemory ? navigator.deviceMemory * 1024 : 0); break;
            case 6: text = String(navigator.maxTouchPoints || 0); break;
        }
    } catch (e) {
    }
    var size = lengthBytesUTF8(text) + 1;
    var out = _malloc(size);
    stringToUTF8(text, out, size);
    return out;
});

// Takes ownership of the malloc'd buffer: the text is copied into a std::string and the buffer
// freed here, so callers have nothing to release.
std::string Fact(int which) {
    char* text = bh_browser_fact(which);
    std::string s = text ? text : "";
    std::free(text);
    return s;
}

struct Info {
    std::string model, name, id, os, processor;
    int count = 1, memory = 0;
    bool touch = false;

    // Asks the browser for each fact once. Numbers arrive as text and go through atoi, which gives
    // 0 for text that is not a number; the core count is then raised to at least 1.
    Info() {
        const std::string agent = Fact(0);
        model = "Browser";
        name = Fact(1);
        id = Fact(2);
        os = Fact(3) + " (" + agent + ")";
        processor = "WebAssembly 32bit";
        count = std::max(1, std::atoi(Fact(4).c_str()));
        memory = std::atoi(Fact(5).c_str());
        touch = std::atoi(Fact(6).c_str()) > 0;
    }
};

// Built on the first call and kept until the program exits, which is why the accessors below can
// return references into it.
const Info& I() {
    static const Info info;
    return info;
}

}  // namespace

const std::string& SystemInfo::deviceModel() { return I().model; }
const std::string& SystemInfo::deviceName() { return I().name; }
// Any touch point counts as a handset, so a laptop with a touch screen also reports Handheld.
DeviceType SystemInfo::deviceType() { return I().touch ? DeviceType::Handheld : DeviceType::Desktop; }
const std::string& SystemInfo::deviceUniqueIdentifier() { return I().id; }
const std::string& SystemInfo::operatingSystem() { return I().os; }
const std::string& SystemInfo::processorType() { return I().processor; }
int SystemInfo::processorFrequency() { return 0; }   // browsers do not say
int SystemInfo::processorCount() { return I().count; }
int SystemInfo::systemMemorySize() { return I().memory; }
// The graphics figures are asked of the backend on every call instead of being held in Info, so
// they follow whichever backend is active.
std::string SystemInfo::graphicsDeviceName() { return Graphics::backend().deviceInfo().name; }
std::string SystemInfo::graphicsDeviceVendor() { return Graphics::backend().deviceInfo().vendor; }
std::string SystemInfo::graphicsDeviceVersion() { return Graphics::backend().deviceInfo().version; }
int SystemInfo::graphicsMemorySize() { return Graphics::backend().deviceInfo().memoryMB; }

}  // namespace Engine
