// Synthesizes the game's six sound effects and writes them as 16-bit PCM mono WAV files.
// Output is deterministic: the same build writes the same bytes on every run.
#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <span>
#include <string_view>
#include <vector>

namespace Tools {

inline constexpr int kSampleRate = 44100;

// ---- Clips -------------------------------------------------------------------------------------
std::span<const std::string_view> ClipNames();                // good, perfect, comb, click, level, peng
std::vector<std::int16_t> Synthesize(std::string_view name);  // empty for an unknown name

// ---- Files -------------------------------------------------------------------------------------
bool WriteWav(const std::filesystem::path& file, std::span<const std::int16_t> samples);  // false on I/O error
bool WriteAllClips(const std::filesystem::path& folder, std::ostream& log);  // <folder>/<name>.wav, one log line each

}  // namespace Tools
