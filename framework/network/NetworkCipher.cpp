#include "framework/network/NetworkCipher.h"

namespace Framework {

int NetworkCipher::Encrypt(std::span<uint8_t> frame, Key& key) {
    uint8_t c = key[0];
    int p = 0;
    for (uint8_t& b : frame) {
        uint8_t& k = key[p & 7];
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
        const uint8_t received = e;
        e = static_cast<uint8_t>(~(static_cast<uint8_t>(received - c) ^ k));
        c = received;
        ++p;
    }
    return c;
}

}  // namespace Framework
