// What both ends of a connection must agree on, and the limits a peer cannot push us past.
#pragma once

#include <array>
#include <cstdint>

namespace Framework {

struct NetworkSettings {
    using Key = std::array<uint8_t, 8>;
    // Every connection starts both cipher directions from this key; the server must use the same.
    static constexpr Key DEFAULT_KEY{0x42, 0x72, 0x69, 0x64, 0x67, 0x65, 0x48, 0x64};   // "BridgeHd"
    static constexpr int32_t DEFAULT_MAX_FRAME_LENGTH = 16 * 1024 * 1024;

    Key key = DEFAULT_KEY;
    // A frame announcing a longer body is a broken stream, like a bad head: the length comes
    // from the peer, and buffering it without end would let any peer exhaust our memory.
    int32_t maxFrameLength = DEFAULT_MAX_FRAME_LENGTH;
    // What we sent and the peer has not taken yet is held up to this many bytes (room for two of
    // the longest frames); past it the peer is not reading, and the connection ends saying so.
    int64_t maxSendQueue = 2 * (int64_t(DEFAULT_MAX_FRAME_LENGTH) + 8);
};

}  // namespace Framework
