// Persistent preferences: integers, floats and strings by key, kept in one JSON file in the
// persistent data folder. Every change is written at once and atomically (a temporary file of its
// own, flush, fsync, rename), so a crash leaves either the old file or the new one, never half of
// one, and processes sharing the folder each write whole files (the last one wins).
// A corrupt file (not JSON, not an object) is set aside (renamed with a ".corrupt" suffix) with one
// warning and play starts from the defaults; a single value of another kind (true, null, a list, a
// number out of range) is left out with a warning naming it and the rest is kept. A file that cannot
// be read (permissions, a folder in its place) is left alone: one warning, and the run's values live
// in memory only. A folder that cannot be written gets one error line and the values live on in
// memory. Main thread only.
#pragma once

#include <string>
#include <string_view>

namespace Engine {

class PlayerPrefs {
public:
    // --- Reading: a key of another type reads as absent ----------------------------------------
    static int GetInt(std::string_view key, int defaultValue = 0);
    static float GetFloat(std::string_view key, float defaultValue = 0.f);
    static std::string GetString(std::string_view key, std::string_view defaultValue = {});
    static bool HasKey(std::string_view key);

    // --- Changing: each change that alters a value is written to the file ----------------------
    static void SetInt(std::string_view key, int value);
    static void SetFloat(std::string_view key, float value);   // NaN or infinity: an error line, the old value kept
    static void SetString(std::string_view key, std::string_view value);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    static void Save();                  // writes again if the last write failed; else nothing to do

    // --- The file --------------------------------------------------------------------------------
    // The store follows Application::persistentDataPath(): a new folder is read on next use.
    static std::string filePath();       // <persistent data folder>/prefs.json
    static void Reload();                // forgets the values in memory and reads the file, as at start-up
};

}  // namespace Engine
