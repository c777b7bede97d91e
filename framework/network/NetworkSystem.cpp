/*
 * Keeps named connections in a map for lookup, with a separate name list for order, and derives
 * from both the snapshot that the per-frame loop and shutdown walk. Adding or removing changes map
 * and list together, then rebuilds the snapshot. HTTP requests take another path: the address is
 * put together first, then a coroutine sends the request and, once it finishes, raises the shared
 * event before the caller's callback.
 */
#include "framework/network/NetworkSystem.h"
#include "framework/core/Core.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/net/WebRequest.h"

#include <algorithm>

namespace Framework {

// A name already registered gets its existing connection back, and buffSize and pingTime are then
// ignored. Settings are copied at creation, so later changes reach only connections added
// afterwards.
NetworkSystem::ServerPtr NetworkSystem::Add(const std::string& name, int32_t buffSize, float pingTime) {
    NetworkSystem& self = instance();
    if (const auto it = self.m_NetworkServerMap.find(name); it != self.m_NetworkServerMap.end()) return it->second;
    ServerPtr server = NetworkServer::Create(name, buffSize, pingTime, settings);
    self.m_NetworkServerMap.emplace(name, server);
    self.m_Order.push_back(name);
    self.Rebuild();
    return server;
}

NetworkSystem::ServerPtr NetworkSystem::Get(const std::string& name) {
    NetworkSystem& self = instance();
    if (const auto it = self.m_NetworkServerMap.find(name); it != self.m_NetworkServerMap.end()) return it->second;
    Engine::Debug::LogError(Engine::Format(LOG_GET, name));
    return nullptr;
}

const std::optional<std::vector<NetworkSystem::ServerPtr>>& NetworkSystem::GetAll() { return instance().m_NetworkServers; }

void NetworkSystem::Remove(const std::string& name) {
    NetworkSystem& self = instance();
    const auto it = self.m_NetworkServerMap.find(name);
    if (it == self.m_NetworkServerMap.end()) return;
    // Keeps the connection alive past the erase below, so name stays valid even when the caller
    // passed the connection's own name().
    const ServerPtr server = it->second;
    server->Disconnect(true);
    self.m_NetworkServerMap.erase(it);
    std::erase(self.m_Order, name);
    self.Rebuild();
}

void NetworkSystem::Clear() {
    NetworkSystem& self = instance();
    if (self.m_NetworkServers) {
        const auto servers = *self.m_NetworkServers;   // OnDestroy may reach back into the registry
        for (const ServerPtr& server : servers) server->OnDestroy();
    }
    self.m_NetworkServers.reset();
    self.m_NetworkServerMap.clear();
    self.m_Order.clear();
}

// Both containers must hold the same names, since at throws for a missing one. Removing the last
// connection leaves an empty vector; only Clear goes back to none.
void NetworkSystem::Rebuild() {
    std::vector<ServerPtr> servers;
    servers.reserve(m_Order.size());
    for (const std::string& name : m_Order) servers.push_back(m_NetworkServerMap.at(name));
    m_NetworkServers = std::move(servers);
}

void NetworkSystem::Update() {
    if (!m_NetworkServers) return;
    for (size_t i = 0; i < m_NetworkServers->size(); ++i) {   // by index: a check may change the registry
        // A copy of the pointer, since OnUpdate may lead to a Remove that drops the registry's
        // references.
        const ServerPtr server = (*m_NetworkServers)[i];
        server->OnUpdate();
        // A Clear during OnUpdate empties the optional, which the loop condition would then
        // dereference.
        if (!m_NetworkServers) return;
    }
}

// --- HTTP ----------------------------------------------------------------------------------

std::string NetworkSystem::BuildAddress(const std::string& address, const std::string& command, const std::vector<std::string>& args) {
    std::string url = address;
    if (!command.empty()) url = Engine::Format(FORMAT_COMMAND, url, command);
    std::string query;
    // Entries are taken in pairs and an odd last one is dropped: {"user", "anna", "x"} stops after
    // i = 0, as 2 + 1 is not below 3, leaving "user=anna&".
    for (size_t i = 0; i + 1 < args.size(); i += 2)
        query += Engine::Format(FORMAT_ARGS, Engine::WebRequest::Escape(args[i]), Engine::WebRequest::Escape(args[i + 1]));
    if (!query.empty()) {
        query.pop_back();   // the last "&"
        url = Engine::Format(FORMAT_ARG, url, query);
    }
    return url;
}

void NetworkSystem::RequestHttpGet(const std::string& address, HttpCallback callback, const std::string& command,
                                   const std::vector<std::string>& args) {
    RequestHttp(address, "GET", std::move(callback), {}, command, args);
}

void NetworkSystem::RequestHttpPut(const std::string& address, HttpCallback callback, const std::string& data,
                                   const std::string& command, const std::vector<std::string>& args) {
    RequestHttp(address, "PUT", std::move(callback), data, command, args);
}

void NetworkSystem::RequestHttpPost(const std::string& address, HttpCallback callback, const std::string& data,
                                    const std::string& command, const std::vector<std::string>& args) {
    RequestHttp(address, "POST", std::move(callback), data, command, args);
}

void NetworkSystem::RequestHttp(const std::string& address, const std::string& method, HttpCallback callback,
                                const std::string& data, const std::string& command, const std::vector<std::string>& args) {
    Core::StartTask(RequestTask(BuildAddress(address, command, args), method, std::move(callback), data));
}

// Parameters are taken by value because the coroutine can outlive its caller's arguments while it
// waits. The method is compared exactly, so "put" makes a GET and data is dropped.
Engine::Coroutine NetworkSystem::RequestTask(std::string address, std::string method, HttpCallback callback, std::string data) {
    RequestPtr request = method == "PUT"    ? Engine::WebRequest::Put(std::move(address), std::move(data))
                         : method == "POST" ? Engine::WebRequest::Post(std::move(address), std::move(data))
                                            : Engine::WebRequest::Get(std::move(address));
    onHttpRequest.Invoke(*request);
    co_await request->Send();
    onHttpReturn.Invoke(*request);
    // The outcome is not checked here, so that is left to the callback, which must finish with the
    // request before it is disposed of.
    if (callback) callback(*request);
    request->Dispose();
}

}  // namespace Framework
