// In-memory WAV files for audio tests: silence of a given shape, so lengths are exact.
#pragma once

#include <cstdint>
#include <string>

namespace Testing {

inline std::string SilentWav(int frequency, int channels, int frames, int bits = 16) {
    const uint32_t dataBytes = static_cast<uint32_t>(frames * channels * (bits / 8));
    std::string b;
    auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) b += static_cast<char>((v >> (8 * i)) & 0xFF); };
    auto u16 = [&](uint16_t v) { b += static_cast<char>(v & 0xFF); b += static_cast<char>(v >> 8); };
    b += "RIFF";
    u32(36 + dataBytes);
    b += "WAVEfmt ";
    u32(16);
    u16(1);                                                        // PCM
    u16(static_cast<uint16_t>(channels));
    u32(static_cast<uint32_t>(frequency));
    u32(static_cast<uint32_t>(frequency * channels * bits / 8));   // bytes per second
    u16(static_cast<uint16_t>(channels * bits / 8));               // bytes per frame
    u16(static_cast<uint16_t>(bits));
    b += "data";
    u32(dataBytes);
    b.append(dataBytes, bits == 8 ? '\x80' : '\0');
    return b;
}

}  // namespace Testing
