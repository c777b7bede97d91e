// Base of every message that travels over a NetworkServer connection. A subclass knows its fields:
// it pushes them into `buffer` in OnEncode and pops them in the same order in OnDecode. The
// connection makes a fresh instance of the registered subclass for every frame it receives.
//
//   class Login : public Framework::NetworkMessage {
//   public:
//       std::string user;
//   protected:
//       void OnEncode() override { buffer().Clear(); buffer().Push(Framework::Value(user)); }
//       void OnDecode() override { user = buffer().Pop(Framework::ValueKind::String).Get<std::string>(); }
//   };
#pragma once

#include "framework/network/NetworkBuffer.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Framework {

class NetworkServer;

class NetworkMessage {
public:
    static constexpr std::string_view FORMAT_NAME = "{0} ({1})\t{2}";

    virtual ~NetworkMessage() = default;

    // --- Identity --------------------------------------------------------------------------
    int16_t id() const { return m_Id; }                         // the frame identifier: 1 to 32767 on the wire
    void SetId(int16_t id) { m_Id = id; }
    const std::optional<std::string>& name() const { return m_Name; }   // for logs; may be missing
    void SetName(std::optional<std::string> name) { m_Name = std::move(name); }
    NetworkBuffer& buffer() { return m_Buffer; }
    const NetworkBuffer& buffer() const { return m_Buffer; }
    void SetBuffer(NetworkBuffer buffer) { m_Buffer = std::move(buffer); }
    std::shared_ptr<NetworkServer> server() const { return m_Server.lock(); }   // empty once the connection is gone
    void SetServer(std::weak_ptr<NetworkServer> server) { m_Server = std::move(server); }

    // --- Life ------------------------------------------------------------------------------
    // Stores the three, gives the message a new empty buffer, then calls OnInit.
    void Init(std::weak_ptr<NetworkServer> server, int16_t id, std::optional<std::string> name);
    // Loads a received body into the buffer (old content dropped, read position 0), then OnDecode.
    void Decode(std::span<const uint8_t> bytes);
    // OnEncode, then a copy of every byte of the buffer. The buffer is not cleared first: what it
    // held stays in front of what OnEncode pushes.
    std::vector<uint8_t> Encode();

    // "7 (Login)\t[0, 1]"; a missing name reads Null.
    virtual std::string ToString() const;

protected:
    virtual void OnInit() {}
    virtual void OnDecode() {}
    virtual void OnEncode() {}

private:
    int16_t m_Id = 0;
    std::optional<std::string> m_Name;
    NetworkBuffer m_Buffer;
    std::weak_ptr<NetworkServer> m_Server;
};

}  // namespace Framework
