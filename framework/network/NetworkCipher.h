// The per-direction stream cipher of the message connection. Each direction keeps an 8-byte state
// that both ends start from the same key and carry from frame to frame; every frame's chain value
// starts as the state's first byte and is always the last enciphered byte. Bytes mod 256:
//   j = p mod 8;  K[j] = ~((K[j] - c) ^ (p mod 256));
//   encipher b:  e = c + ~(K[j] ^ b), c = e          decipher e:  b = ~((e - c) ^ K[j]), c = e
// where p is the byte's position in its frame (0 at the first head byte).
#pragma once

#include "framework/network/NetworkSettings.h"

#include <cstdint>
#include <span>
#include <vector>

namespace Framework {

class NetworkCipher {
public:
    using Key = NetworkSettings::Key;

    // Enciphers a whole frame in place, from position 0; returns the position after the last byte.
    static int Encrypt(std::span<uint8_t> frame, Key& key);
    // Deciphers in place bytes that sit at frame positions start, start + 1, ..., continuing the
    // chain value `chain` (key[0] before a frame's first byte); returns the last chain value. A
    // frame deciphered piece by piece gives what one pass gives.
    static uint8_t Decrypt(std::span<uint8_t> bytes, Key& key, int start, uint8_t chain);

    // One whole frame, enciphered: the head 0x0C03, the identifier, the body length (big-endian),
    // then the body.
    static std::vector<uint8_t> EncodeFrame(int16_t id, std::span<const uint8_t> body, Key& key);
};

}  // namespace Framework
