/*
 * Turns frames into cipher bytes and back with a key state that each call changes in place, so
 * both ends must process the same bytes in the same order. EncodeFrame builds the plain frame and
 * hands it to Encrypt; Decrypt undoes it, whole or in pieces.
 */
#include "framework/network/NetworkCipher.h"

#include <algorithm>
#include <iterator>

namespace Framework {

int NetworkCipher::Encrypt(std::span<uint8_t> frame, Key& key) {
    uint8_t c = key[0];
    int p = 0;
    for (uint8_t& b : frame) {
        uint8_t& k = key[p & 7];
        // The state byte is renewed before it masks b; position 9 uses key[1].
        k = static_cast<uint8_t>(~((k - c) ^ static_cast<uint8_t>(p)));
        b = static_cast<uint8_t>(c + static_cast<uint8_t>(~(k ^ b)));
        c = b;
        ++p;
    }
    return p;
}

uint8_t NetworkCipher::Decrypt(std::span<uint8_t> bytes, Key& key, int start, uint8_t chain) {
    uint8_t c = chain;
    int p = start;
    for (uint8_t& e : bytes) {
        uint8_t& k = key[p & 7];
        k = static_cast<uint8_t>(~((k - c) ^ static_cast<uint8_t>(p)));
        // Kept because e is overwritten next, while the chain runs on the enciphered byte.
        const uint8_t received = e;
        e = static_cast<uint8_t>(~(static_cast<uint8_t>(received - c) ^ k));
        c = received;
        ++p;
    }
    return c;
}

std::vector<uint8_t> NetworkCipher::EncodeFrame(int16_t id, std::span<const uint8_t> body, Key& key) {
    std::vector<uint8_t> frame(8 + body.size());
    const auto length = static_cast<uint32_t>(body.size());
    const auto identifier = static_cast<uint16_t>(id);
    // A body of 300 bytes gives the length bytes 00 00 01 2C.
    const uint8_t head[8] = {0x0C, 0x03, static_cast<uint8_t>(identifier >> 8), static_cast<uint8_t>(identifier),
                             static_cast<uint8_t>(length >> 24), static_cast<uint8_t>(length >> 16),
                             static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length)};
    std::copy(std::begin(head), std::end(head), frame.begin());
    std::copy(body.begin(), body.end(), frame.begin() + 8);
    Encrypt(frame, key);
    return frame;
}

}  // namespace Framework
