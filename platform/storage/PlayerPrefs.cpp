#include "platform/storage/PlayerPrefs.h"
#include "platform/core/Application.h"
#include "platform/core/File.h"
#include "platform/core/Log.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <sstream>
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
    bool fileUnreadable = false;         // the file is there but cannot be read: never written over
    std::set<std::string, std::less<>> kindWarned;   // keys read as another kind, warned about once
};

Store& S() {
    static Store s;
    return s;
}

std::string PathIn(const std::string& folder) { return folder + "/prefs.json"; }

std::string Quote(std::string_view key) { return "\"" + std::string(key) + "\""; }

// The value a stored JSON value gives, or why it cannot be one of ours.
std::variant<Value, std::string> ValueOf(const nlohmann::json& v) {
    if (v.is_number_integer()) {
        const bool fits = v.is_number_unsigned() ? v.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int>::max())
                                                 : v.get<int64_t>() >= std::numeric_limits<int>::min() &&
                                                       v.get<int64_t>() <= std::numeric_limits<int>::max();
        if (!fits) return std::string("an integer out of range");
        return Value(static_cast<int>(v.get<int64_t>()));
    }
    if (v.is_number_float()) {
        const double d = v.get<double>();
        if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) return std::string("a number beyond the range of a float");
        return Value(static_cast<float>(d));
    }
    if (v.is_string()) return Value(v.get<std::string>());
    const char* kind = v.is_object() ? "an object" : v.is_array() ? "a list" : v.is_boolean() ? "a boolean" : "null";
    return std::string(kind) + ", not a number or a string";
}

// Parses the file's text into values. False (with the reason) if the file as a whole is not ours;
// a single value of another kind is left out with a warning and the rest is kept.
bool Parse(const std::string& text, const std::string& path, std::map<std::string, Value, std::less<>>& out, std::string& reason) {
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
        auto value = ValueOf(v);
        if (auto* why = std::get_if<std::string>(&value))
            Debug::LogWarning("Preferences file " + path + ": " + Quote(key) + " holds " + *why + "; that value is left out.");
        else
            out.emplace(key, std::get<Value>(std::move(value)));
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

// The whole file, or nothing (with the reason) if it cannot be read.
std::optional<std::string> ReadFile(const std::string& path, std::string& reason) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) {
        reason = "not a regular file";
        return std::nullopt;
    }
    errno = 0;
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    if (in) text << in.rdbuf();
    if (!in || in.bad()) {
        reason = errno ? std::strerror(errno) : "read failed";
        return std::nullopt;
    }
    return text.str();
}

void Load(Store& s, const std::string& folder) {
    s.values.clear();
    s.folder = folder;
    s.unsaved = false;
    s.failureReported = false;
    s.fileUnreadable = false;
    s.kindWarned.clear();
    const std::string path = PathIn(folder);
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(path, ec))) return;   // first run: nothing stored yet
    std::string reason;
    const std::optional<std::string> text = ReadFile(path, reason);
    if (!text) {
        // Not corrupt, only out of reach (permissions, a folder in its place): what it holds may be
        // fine, so it is neither set aside nor written over.
        s.fileUnreadable = true;
        Debug::LogWarning("Preferences file " + path + " cannot be read (" + reason +
                          "); it is left as it is and this run's values are kept in memory only.");
        return;
    }
    std::map<std::string, Value, std::less<>> values;
    if (!Parse(*text, path, values, reason)) {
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

void Write(Store& s) {
    if (s.fileUnreadable) {   // the file that could not be read is not replaced; the values live in memory
        s.unsaved = true;
        return;
    }
    nlohmann::json doc = nlohmann::json::object();
    for (const auto& [key, value] : s.values) {
        std::visit([&, &k = key](const auto& v) {
            if constexpr (std::is_same_v<std::decay_t<decltype(v)>, float>) doc[k] = static_cast<double>(v);
            else doc[k] = v;
        }, value);
    }
    const std::string path = PathIn(s.folder);
    const std::string text = doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    const std::error_code error = File::Replace(path, text);
    if (!error) {
        s.unsaved = false;
        s.failureReported = false;
        return;
    }
    s.unsaved = true;
    if (!s.failureReported) {
        s.failureReported = true;
        Debug::LogError("Preferences could not be saved to " + path + " (" + error.message() + "); the values are kept in memory.");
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
constexpr const char* KindName() {
    if constexpr (std::is_same_v<T, int>) return "an integer";
    else if constexpr (std::is_same_v<T, float>) return "a float";
    else return "a string";
}

// A key of another kind reads as absent, with one warning per key and load, so a stored value the
// game cannot use (a level written as "7") does not pass without a word.
template <class T>
const T* Find(std::string_view key) {
    Store& s = Current();
    auto it = s.values.find(key);
    if (it == s.values.end()) return nullptr;
    const T* value = std::get_if<T>(&it->second);
    if (!value && s.kindWarned.insert(std::string(key)).second) {
        const char* held = std::visit([](const auto& v) { return KindName<std::decay_t<decltype(v)>>(); }, it->second);
        Debug::LogWarning("Preference " + Quote(key) + " holds " + held + ", not " + KindName<T>() + "; it reads as absent.");
    }
    return value;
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
void PlayerPrefs::SetFloat(std::string_view key, float value) {
    if (!std::isfinite(value)) {   // JSON has no such number: the file would not read back
        Debug::LogError("PlayerPrefs.SetFloat: " + Quote(key) + " cannot store " + std::to_string(value) + "; the stored value is kept.");
        return;
    }
    Set<float>(key, value);
}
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
