#include "platform/storage/PlayerPrefs.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>
#include <unistd.h>
#include <variant>

namespace Engine {

namespace {
namespace fs = std::filesystem;

using Value = std::variant<int, float, std::string>;

struct Store {
    std::map<std::string, Value, std::less<>> values;
    std::string folder;                  // the folder the values were read from; empty: not read yet
    bool unsaved = false;                // the last write failed
    bool failureReported = false;        // one error line per run of failed writes
};

Store& S() {
    static Store s;
    return s;
}

std::string PathIn(const std::string& folder) { return folder + "/prefs.json"; }

// Parses the file's text into values; false (with the reason) if any of it is not ours.
bool Parse(const std::string& text, std::map<std::string, Value, std::less<>>& out, std::string& reason) {
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded()) {
        reason = "not valid JSON";
        return false;
    }
    if (!doc.is_object()) {
        reason = "not a JSON object";
        return false;
    }
    for (const auto& [key, v] : doc.items()) {
        if (v.is_number_integer()) {
            const auto n = v.get<int64_t>();
            if (v.is_number_unsigned() && v.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int>::max())) {
                reason = "the integer of \"" + key + "\" is out of range";
                return false;
            }
            if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) {
                reason = "the integer of \"" + key + "\" is out of range";
                return false;
            }
            out.emplace(key, static_cast<int>(n));
        } else if (v.is_number_float()) {
            out.emplace(key, static_cast<float>(v.get<double>()));
        } else if (v.is_string()) {
            out.emplace(key, v.get<std::string>());
        } else {
            reason = "\"" + key + "\" holds a " + std::string(v.type_name()) + ", not a number or a string";
            return false;
        }
    }
    return true;
}

// A free name beside the file: prefs.json.corrupt, prefs.json.corrupt2, ...
std::string SetAsideName(const std::string& path) {
    std::error_code ec;
    std::string name = path + ".corrupt";
    for (int n = 2; fs::exists(name, ec); ++n) name = path + ".corrupt" + std::to_string(n);
    return name;
}

void SetAside(const std::string& path, const std::string& reason) {
    const std::string aside = SetAsideName(path);
    std::error_code ec;
    fs::rename(path, aside, ec);
    if (ec) {
        Debug::LogWarning("Preferences file " + path + " is unusable (" + reason + ") and could not be set aside (" +
                          ec.message() + "); starting from the defaults.");
    } else {
        Debug::LogWarning("Preferences file " + path + " is unusable (" + reason + "); set aside as " + aside +
                          ", starting from the defaults.");
    }
}

void Load(Store& s, const std::string& folder) {
    s.values.clear();
    s.folder = folder;
    s.unsaved = false;
    s.failureReported = false;
    const std::string path = PathIn(folder);
    std::error_code ec;
    if (!fs::exists(path, ec)) return;   // first run: nothing stored yet
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    if (in) text << in.rdbuf();
    if (!in || in.bad()) {
        SetAside(path, std::string("unreadable: ") + std::strerror(errno));
        return;
    }
    std::map<std::string, Value, std::less<>> values;
    std::string reason;
    if (!Parse(text.str(), values, reason)) {
        SetAside(path, reason);
        return;
    }
    s.values = std::move(values);
}

// The store, read from the current persistent data folder if that is not the one in memory.
Store& Current() {
    Store& s = S();
    const std::string& folder = Application::persistentDataPath();
    if (s.folder != folder) Load(s, folder);
    return s;
}

bool WriteAll(int fd, const std::string& data) {
    size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// Temporary file, flushed to the disk, renamed over the old one, then the folder flushed too.
bool WriteFile(const std::string& path, const std::string& data, std::string& error) {
    const std::string temp = path + ".tmp";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    const bool written = WriteAll(fd, data) && ::fsync(fd) == 0;
    const int writeErrno = errno;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed || ::rename(temp.c_str(), path.c_str()) != 0) {
        error = std::strerror(written && closed ? errno : writeErrno);
        ::unlink(temp.c_str());
        return false;
    }
    const std::string folder = fs::path(path).parent_path().string();
    if (const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

void Write(Store& s) {
    nlohmann::json doc = nlohmann::json::object();
    for (const auto& [key, value] : s.values) {
        std::visit([&, &k = key](const auto& v) {
            if constexpr (std::is_same_v<std::decay_t<decltype(v)>, float>) doc[k] = static_cast<double>(v);
            else doc[k] = v;
        }, value);
    }
    const std::string path = PathIn(s.folder);
    std::string error;
    const std::string text = doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    if (WriteFile(path, text, error)) {
        s.unsaved = false;
        s.failureReported = false;
        return;
    }
    s.unsaved = true;
    if (!s.failureReported) {
        s.failureReported = true;
        Debug::LogError("Preferences could not be saved to " + path + " (" + error + "); the values are kept in memory.");
    }
}

template <class T>
void Set(std::string_view key, T value) {
    Store& s = Current();
    auto it = s.values.find(key);
    if (it != s.values.end()) {
        if (const T* old = std::get_if<T>(&it->second); old && *old == value) return;
        it->second = std::move(value);
    } else {
        s.values.emplace(std::string(key), std::move(value));
    }
    Write(s);
}

template <class T>
const T* Find(std::string_view key) {
    Store& s = Current();
    auto it = s.values.find(key);
    return it == s.values.end() ? nullptr : std::get_if<T>(&it->second);
}
}  // namespace

int PlayerPrefs::GetInt(std::string_view key, int defaultValue) {
    const int* v = Find<int>(key);
    return v ? *v : defaultValue;
}

float PlayerPrefs::GetFloat(std::string_view key, float defaultValue) {
    const float* v = Find<float>(key);
    return v ? *v : defaultValue;
}

std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
    const std::string* v = Find<std::string>(key);
    return v ? *v : std::string(defaultValue);
}

bool PlayerPrefs::HasKey(std::string_view key) {
    Store& s = Current();
    return s.values.find(key) != s.values.end();
}

void PlayerPrefs::SetInt(std::string_view key, int value) { Set<int>(key, value); }
void PlayerPrefs::SetFloat(std::string_view key, float value) { Set<float>(key, value); }
void PlayerPrefs::SetString(std::string_view key, std::string_view value) { Set<std::string>(key, std::string(value)); }

void PlayerPrefs::DeleteKey(std::string_view key) {
    Store& s = Current();
    auto it = s.values.find(key);
    if (it == s.values.end()) return;
    s.values.erase(it);
    Write(s);
}

void PlayerPrefs::DeleteAll() {
    Store& s = Current();
    if (s.values.empty() && !s.unsaved) return;
    s.values.clear();
    Write(s);
}

void PlayerPrefs::Save() {
    Store& s = Current();
    if (s.unsaved) Write(s);
}

std::string PlayerPrefs::filePath() { return PathIn(Application::persistentDataPath()); }

void PlayerPrefs::Reload() { Load(S(), Application::persistentDataPath()); }

}  // namespace Engine
