// The networking subsystem's entry point: a registry of named connections, their per-frame check,
// closing them all at shutdown, and one-call HTTP requests run as tasks on Core. A plain
// singleton: the host calls Update once per frame and OnDestroy at shutdown. Main thread only.
//
//   auto game = Framework::NetworkSystem::Add("game", 64 * 1024, 5.f);
//   Framework::NetworkSystem::RequestHttpGet("http://127.0.0.1:8080/api", onDone, "login", {"user", "anna"});
#pragma once

#include "framework/core/Singleton.h"
#include "framework/network/NetworkServer.h"
#include "framework/network/NetworkSettings.h"
#include "platform/core/Coroutine.h"
#include "platform/core/Delegate.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {
class WebRequest;
}

namespace Framework {

class NetworkSystem : public Singleton<NetworkSystem> {
public:
    static constexpr std::string_view LOG_GET = "Can't find out network server:{0}.";
    static constexpr std::string_view FORMAT_COMMAND = "{0}/{1}";
    static constexpr std::string_view FORMAT_ARG = "{0}?{1}";
    static constexpr std::string_view FORMAT_ARGS = "{0}={1}&";

    using ServerPtr = std::shared_ptr<NetworkServer>;
    using RequestPtr = std::shared_ptr<Engine::WebRequest>;
    using HttpCallback = Engine::Delegate<void(Engine::WebRequest&)>;

    // Every request just before it is sent (listeners may still add headers), and when it has
    // finished, before its own callback.
    static inline Engine::Event<Engine::WebRequest&> onHttpRequest;
    static inline Engine::Event<Engine::WebRequest&> onHttpReturn;
    // What connections made by Add are given: the cipher key and the frame-length limit.
    static inline NetworkSettings settings;

    // --- Registry --------------------------------------------------------------------------
    // The connection of that name, or a new one made with these values and the settings.
    static ServerPtr Add(const std::string& name, int32_t buffSize, float pingTime);
    static ServerPtr Get(const std::string& name);               // none (and a log line) if not registered
    // The connections in first-Add order; none before the first Add and after Clear.
    static const std::optional<std::vector<ServerPtr>>& GetAll();
    static void Remove(const std::string& name);                 // disconnects it without an event
    static void Clear();                                         // OnDestroy on every connection, then empty

    // --- Host ------------------------------------------------------------------------------
    void Update();                                               // OnUpdate of every connection
    void OnDestroy() { Clear(); }

    // --- HTTP ------------------------------------------------------------------------------
    // address [+ "/" + command] [+ "?" + escaped key=value pairs of args]; "PUT" sends data as the
    // body, "POST" as form data, any other method text a GET.
    static void RequestHttpGet(const std::string& address, HttpCallback callback, const std::string& command = {},
                               const std::vector<std::string>& args = {});
    static void RequestHttpPut(const std::string& address, HttpCallback callback, const std::string& data,
                               const std::string& command = {}, const std::vector<std::string>& args = {});
    static void RequestHttpPost(const std::string& address, HttpCallback callback, const std::string& data,
                                const std::string& command = {}, const std::vector<std::string>& args = {});
    static void RequestHttp(const std::string& address, const std::string& method, HttpCallback callback,
                            const std::string& data, const std::string& command, const std::vector<std::string>& args);
    static std::string BuildAddress(const std::string& address, const std::string& command, const std::vector<std::string>& args);

private:
    friend class Singleton<NetworkSystem>;
    NetworkSystem() = default;
    void Rebuild();
    static Engine::Coroutine RequestTask(std::string address, std::string method, HttpCallback callback, std::string data);

    // Keyed by name, exact; values in first-Add order through m_Order.
    std::map<std::string, ServerPtr> m_NetworkServerMap;
    std::vector<std::string> m_Order;
    std::optional<std::vector<ServerPtr>> m_NetworkServers;      // the snapshot; none until the first Add
};

}  // namespace Framework
