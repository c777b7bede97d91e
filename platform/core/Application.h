// Process-wide settings and folders of the running application.
#pragma once

#include <string>
#include <string_view>

namespace Engine {

enum class RuntimePlatform { LinuxPlayer, Android, IPhonePlayer };

class Application {
public:
    // --- Identity --------------------------------------------------------------------------
    // The program's name and identifier, handed in by the program at start (before the persistent
    // folder is first asked for, which the identifier names); an engine default until then.
    struct Identity {
        std::string_view productName;   // texts that outlive the program's run (literals)
        std::string_view identifier;    // reverse domain, e.g. "org.example.game"
    };
    static void SetIdentity(Identity identity);
    static const std::string& identifier();
    static const std::string& productName();
    static const std::string& version();
    static RuntimePlatform platform();
    static bool isMobilePlatform();

    // --- Frame pacing ----------------------------------------------------------------------
    static int targetFrameRate();              // -1: as fast as the host can
    static void SetTargetFrameRate(int fps);
    static bool runInBackground();
    static void SetRunInBackground(bool value);
    static bool isFocused();
    static void SetFocused(bool focused);      // hosts report window focus

    // --- Folders ---------------------------------------------------------------------------
    static const std::string& persistentDataPath();   // XDG data home unless overridden; created on first use
    static void SetPersistentDataPath(std::string path);
    // The program's asset folder (resources, scenes, fonts), handed in by the program at start
    // (before its host starts); "assets" under the working folder until then.
    static const std::string& dataPath();
    static void SetDataPath(std::string path);
    static std::string streamingAssetsPath();         // dataPath + "/streaming"
    static std::string temporaryCachePath();

    // --- Lifetime --------------------------------------------------------------------------
    static void Quit();
    static bool isQuitting();
    static void ResetQuit();
};

// Screen size in pixels and the screen-sleep setting.
class Screen {
public:
    static constexpr int NeverSleep = -1;
    static constexpr int SystemSetting = -2;

    static int width();
    static int height();
    static void SetSize(int width, int height);       // hosts call this
    static float dpi();
    static int sleepTimeout();
    static void SetSleepTimeout(int value);
};

}  // namespace Engine
