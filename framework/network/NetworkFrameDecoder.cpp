/*
 * Collects received chunks and cuts deciphered frames off the front. Append only stores bytes;
 * Decode tries one frame at the read position and works on copies, so the stored bytes stay
 * enciphered and a frame can be tried again. The cipher state moves with each attempt and must
 * match the read position, which is why an incomplete frame puts it back.
 */
#include "framework/network/NetworkFrameDecoder.h"
#include "framework/core/Extension.h"
#include "platform/core/Format.h"

#include <algorithm>
#include <array>

namespace Framework {

NetworkFrameDecoder::NetworkFrameDecoder(const NetworkSettings& settings) : m_Settings(settings), m_DecryptKey(settings.key) {}

void NetworkFrameDecoder::Append(std::span<const uint8_t> chunk) {
    // Consumed frames are never read again; dropping them once they outnumber the waiting bytes
    // moves every byte at most once more.
    if (m_BufferIndex > 0 && m_BufferIndex >= m_BufferList.size() - m_BufferIndex) {
        m_BufferList.erase(m_BufferList.begin(), m_BufferList.begin() + static_cast<std::ptrdiff_t>(m_BufferIndex));
        m_BufferIndex = 0;
    }
    m_BufferList.insert(m_BufferList.end(), chunk.begin(), chunk.end());
}

void NetworkFrameDecoder::ClearData() {
    m_BufferList.clear();
    m_BufferIndex = 0;
}

NetworkFrameDecoder::DecodeResult NetworkFrameDecoder::Decode() {
    if (m_BufferIndex >= m_BufferList.size()) return DecodeResult::End;
    const size_t available = m_BufferList.size() - m_BufferIndex;
    if (available < HEAD_SIZE) return DecodeResult::LessLength;

    // Deciphering the head changes the state, so the earlier one is saved for the exits that wait
    // for more data.
    m_BackupKey = m_DecryptKey;
    std::array<uint8_t, HEAD_SIZE> head;
    std::copy_n(m_BufferList.begin() + static_cast<std::ptrdiff_t>(m_BufferIndex), HEAD_SIZE, head.begin());
    uint8_t chain = NetworkCipher::Decrypt(std::span(head).first(2), m_DecryptKey, 0, m_DecryptKey[0]);
    if (head[0] != (HEAD >> 8) || head[1] != (HEAD & 0xFF)) {
        m_Error = Engine::Format(LOG_HEAD, static_cast<int16_t>(head[0] << 8 | head[1]), Extension::ToString(std::span(head).first(2)));
        return DecodeResult::Error;   // the state is not restored: the connection is going
    }
    chain = NetworkCipher::Decrypt(std::span(head).subspan(2), m_DecryptKey, 2, chain);
    const auto id = static_cast<int16_t>(head[2] << 8 | head[3]);
    const auto length = static_cast<int32_t>(static_cast<uint32_t>(head[4]) << 24 | static_cast<uint32_t>(head[5]) << 16 |
                                             static_cast<uint32_t>(head[6]) << 8 | head[7]);
    if (id <= 0 || length < 0) {
        ++m_BufferIndex;
        m_DecryptKey = m_BackupKey;
        return DecodeResult::LessLength;
    }
    // Tested before waiting for the body, so an over-long length ends in Error at once and is not
    // buffered for.
    if (length > m_Settings.maxFrameLength) {
        m_Error = Engine::Format(LOG_LENGTH, length, Extension::ToString(std::span(head).subspan(4)));
        return DecodeResult::Error;
    }
    if (available - HEAD_SIZE < static_cast<size_t>(length)) {
        // With 300 announced and 100 body bytes here, the next call deciphers the same head again
        // from the same state.
        m_DecryptKey = m_BackupKey;
        return DecodeResult::LessLength;
    }
    const auto body = m_BufferList.begin() + static_cast<std::ptrdiff_t>(m_BufferIndex + HEAD_SIZE);
    m_Body.assign(body, body + length);
    // The body's first byte is frame position 8, and the chain continues from the head's last
    // byte.
    if (length > 0) NetworkCipher::Decrypt(m_Body, m_DecryptKey, HEAD_SIZE, chain);
    m_BufferIndex += HEAD_SIZE + static_cast<size_t>(length);
    m_Id = id;
    return DecodeResult::Succeed;
}

}  // namespace Framework
