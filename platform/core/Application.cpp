/*
 * Keeps the process-wide settings in one function-local object that the static methods of both
 * classes read and write directly, without a lock. The folder paths build on each other: the
 * persistent folder takes its default from the identifier, and the streaming and cache paths are
 * joined anew on each call. The identity therefore has to be set before the persistent folder is
 * first read, because the default computed then is kept and a later SetIdentity does not change
 * it.
 */
#include "platform/core/Application.h"
#include "platform/core/CallLog.h"

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <system_error>

namespace Engine {

namespace {
struct AppState {
    int targetFrameRate = -1;
    bool runInBackground = false;
    bool focused = true;
    bool quitting = false;
    std::string persistent;
    std::string persistentMade;   // the folder as last created
    std::string dataPath;
    int width = 540, height = 960, sleepTimeout = Screen::SystemSetting;
    Application::Identity identity{"Engine Player", "org.engine.player"};
    std::optional<std::string> identifierText, productNameText;
};
AppState& App() {
    // Built on the first call, so static initialisers in other files can use the settings whatever
    // order they run in.
    static AppState s;
    return s;
}

std::string DefaultDataHome() {
    // A variable that is set but empty counts as unset; otherwise the data folder would land
    // directly under the root, as "/" plus the identifier.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return xdg;
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share";
    return std::filesystem::temp_directory_path().string();
}

}  // namespace

void Application::SetIdentity(Identity identity) {
    AppState& s = App();
    s.identity = identity;
    // The next getter call rebuilds each text from the new identity. References returned earlier
    // must not be kept across this call, since the strings they name are destroyed here.
    s.identifierText.reset();
    s.productNameText.reset();
}
// Made on first use, as a program asks for them.
const std::string& Application::identifier() {
    AppState& s = App();
    if (!s.identifierText) s.identifierText.emplace(s.identity.identifier);
    return *s.identifierText;
}
const std::string& Application::productName() {
    AppState& s = App();
    if (!s.productNameText) s.productNameText.emplace(s.identity.productName);
    return *s.productNameText;
}
const std::string& Application::version() { static const std::string v = "1.0.0"; return v; }
RuntimePlatform Application::platform() { return RuntimePlatform::LinuxPlayer; }
bool Application::isMobilePlatform() { return false; }

int Application::targetFrameRate() { return App().targetFrameRate; }
// Zero and negative rates all become -1, so readers have one value to test: 0 and -30 store -1, 60
// stays 60.
void Application::SetTargetFrameRate(int fps) { App().targetFrameRate = fps <= 0 ? -1 : fps; }
bool Application::runInBackground() { return App().runInBackground; }
void Application::SetRunInBackground(bool v) { App().runInBackground = v; }
bool Application::isFocused() { return App().focused; }
void Application::SetFocused(bool f) { App().focused = f; }

const std::string& Application::persistentDataPath() {
    AppState& s = App();
    if (s.persistent.empty()) s.persistent = DefaultDataHome() + "/" + identifier();
    if (s.persistentMade != s.persistent) {   // once per folder: a per-frame reader costs nothing
        std::error_code ec;
        // create_directories returns false for a folder that already exists, hence the second
        // test. If both fail, persistentMade stays as it was and the next call tries again.
        if (std::filesystem::create_directories(s.persistent, ec) || std::filesystem::is_directory(s.persistent, ec))
            s.persistentMade = s.persistent;
    }
    return s.persistent;
}
void Application::SetPersistentDataPath(std::string path) {
    CallLog::FlushAll();   // lines recorded so far belong to the folder they were recorded for
    App().persistent = std::move(path);
}

const std::string& Application::dataPath() {
    if (App().dataPath.empty()) App().dataPath = "assets";   // nothing handed in: the working folder's
    return App().dataPath;
}
void Application::SetDataPath(std::string path) { App().dataPath = std::move(path); }
std::string Application::streamingAssetsPath() { return dataPath() + "/streaming"; }
// Asking for this path creates the persistent folder, but not the cache folder inside it.
std::string Application::temporaryCachePath() { return persistentDataPath() + "/cache"; }

void Application::Quit() { App().quitting = true; }
bool Application::isQuitting() { return App().quitting; }
void Application::ResetQuit() { App().quitting = false; }

int Screen::width() { return App().width; }
int Screen::height() { return App().height; }
void Screen::SetSize(int w, int h) { App().width = w; App().height = h; }
float Screen::dpi() { return 160.f; }
int Screen::sleepTimeout() { return App().sleepTimeout; }
void Screen::SetSleepTimeout(int v) { App().sleepTimeout = v; }

}  // namespace Engine
