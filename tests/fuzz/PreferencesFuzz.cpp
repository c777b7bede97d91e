// The preferences file: any bytes load without a crash, and what the store writes it reads back
// the same: every key of the file reads alike before and after the store has rewritten the file.
// Links: platform_storage nlohmann_json::nlohmann_json
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/storage/PlayerPrefs.h"
#include "tests/fuzz/FuzzChecks.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {
struct Reading {
    bool has;
    int integer;
    float number;
    std::string text;
    friend bool operator==(const Reading&, const Reading&) = default;
};

Reading Read(const std::string& key) {
    using Engine::PlayerPrefs;
    return {PlayerPrefs::HasKey(key), PlayerPrefs::GetInt(key, -7), PlayerPrefs::GetFloat(key, -7.f), PlayerPrefs::GetString(key, "-7")};
}

const std::string& Folder() {   // in memory where there is a memory file system: fsync is cheap there
    static const std::string& folder = *new std::string([] {   // never destroyed: the exit handler reads it
        std::string pattern = std::filesystem::is_directory("/dev/shm") ? "/dev/shm/bh-prefs-fuzz-XXXXXX" : "/tmp/bh-prefs-fuzz-XXXXXX";
        if (!::mkdtemp(pattern.data())) __builtin_trap();
        Engine::Debug::SetConsoleEnabled(false);
        Engine::Application::SetPersistentDataPath(pattern);
        std::atexit([] { std::filesystem::remove_all(Folder()); });
        return pattern;
    }());
    return folder;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& folder = Folder();
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "/prefs.json", std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    Engine::PlayerPrefs::Reload();

    const nlohmann::json doc = nlohmann::json::parse(data, data + size, nullptr, false);
    std::vector<std::string> keys;
    if (doc.is_object())
        for (const auto& item : doc.items())
            if (item.key() != "fuzz.probe") keys.push_back(item.key());
    std::vector<Reading> before;
    for (const std::string& key : keys) before.push_back(Read(key));

    Engine::PlayerPrefs::SetString("fuzz.probe", std::string(reinterpret_cast<const char*>(data), std::min<size_t>(size, 8)));
    Engine::PlayerPrefs::Reload();
    Fuzz::Require(Engine::PlayerPrefs::HasKey("fuzz.probe"));
    for (size_t i = 0; i < keys.size(); ++i) Fuzz::Require(Read(keys[i]) == before[i]);
    return 0;
}
