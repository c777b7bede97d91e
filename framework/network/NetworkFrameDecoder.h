// The receive side of a connection's byte stream: received chunks are appended, and whole frames
// are taken off the front one at a time, deciphered. A frame is an 8-byte head (0x0C03, the
// identifier as signed 16-bit, the body length as signed 32-bit, all big-endian) and the body,
// enciphered together. Main thread only.
//
// Costs are linear: a chunk is appended once, a frame that is still incomplete costs its 8 head
// bytes per chunk, and consumed bytes are dropped as soon as they are at least as many as those
// still waiting, so memory stays within twice the undecoded bytes.
#pragma once

#include "framework/network/NetworkCipher.h"
#include "framework/network/NetworkSettings.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Framework {

class NetworkFrameDecoder {
public:
    static constexpr int HEAD = 3075;   // 0x0C03
    static constexpr int HEAD_SIZE = 8;
    static constexpr std::string_view LOG_HEAD = "Network message head data is error:{0} {1}";
    static constexpr std::string_view LOG_LENGTH = "Network message length is error:{0} {1}";

    enum class DecodeResult {
        End = 0,          // no bytes left at the read position
        Error = 1,        // bad head or over-long length: the stream cannot be trusted any more
        LessLength = 2,   // frame incomplete, or skipped one byte: wait for more data
        Succeed = 3,      // one frame consumed
    };

    explicit NetworkFrameDecoder(const NetworkSettings& settings = {});

    // --- Stream ----------------------------------------------------------------------------
    void Append(std::span<const uint8_t> chunk);
    // One frame at the read position. On Succeed, id() and body() are the frame's (the body is
    // valid until the next call); on Error, error() is the log line saying why.
    DecodeResult Decode();
    void ClearData();                              // after End or Error: no bytes, read position 0
    void ResetKey() { m_DecryptKey = m_Settings.key; }   // a new connection

    // --- The frame just decoded --------------------------------------------------------------
    int16_t id() const { return m_Id; }
    std::span<const uint8_t> body() const { return m_Body; }
    const std::string& error() const { return m_Error; }

    // --- State -----------------------------------------------------------------------------
    const NetworkCipher::Key& decryptKey() const { return m_DecryptKey; }
    size_t pendingBytes() const { return m_BufferList.size() - m_BufferIndex; }   // received, not consumed
    size_t heldBytes() const { return m_BufferList.size(); }

private:
    NetworkSettings m_Settings;
    std::vector<uint8_t> m_BufferList;             // received bytes kept for reassembly
    size_t m_BufferIndex = 0;                      // start of the next undecoded frame in m_BufferList
    NetworkCipher::Key m_DecryptKey;               // receive-direction cipher state
    NetworkCipher::Key m_BackupKey{};              // the state before the frame being tried
    std::vector<uint8_t> m_Body;                   // the last frame's deciphered body, reused
    int16_t m_Id = 0;
    std::string m_Error;
};

}  // namespace Framework
