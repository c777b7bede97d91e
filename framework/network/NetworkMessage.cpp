/*
 * Runs the fixed steps around a message's life and leaves the fields to the subclass hooks, with
 * the buffer as the shared store between them.
 */
#include "framework/network/NetworkMessage.h"
#include "platform/core/Format.h"

namespace Framework {

void NetworkMessage::Init(std::weak_ptr<NetworkServer> server, int16_t id, std::optional<std::string> name) {
    m_Server = std::move(server);
    m_Id = id;
    m_Name = std::move(name);
    // Replaced before OnInit, so whatever that hook pushes is kept.
    m_Buffer = NetworkBuffer();
    OnInit();
}

void NetworkMessage::Decode(std::span<const uint8_t> bytes) {
    m_Buffer.Init(bytes);
    OnDecode();
}

std::vector<uint8_t> NetworkMessage::Encode() {
    OnEncode();
    return m_Buffer.bytes();
}

std::string NetworkMessage::ToString() const {
    return Engine::Format(FORMAT_NAME, m_Id, m_Name ? *m_Name : std::string("Null"), m_Buffer.ToString());
}

}  // namespace Framework
