/*
 * Describes the network module in one record, built on the first call, whose two callbacks install
 * and shut down web requests and pings.
 */
#include "platform/net/NetModule.h"
#include "platform/core/Module.h"
#include "platform/net/Ping.h"
#include "platform/net/WebRequest.h"

namespace Engine {

const Module& NetModule() {
    static const Module m{"net", {"core", "render"}, "input stage: the web-request pump, then pings",
                          [](ModuleSetup& setup) {
                              WebRequest::Install(setup);
                              Ping::Install(setup);
                          },
                          [] {
                              // Reverse of the install order: pings go first, then web requests.
                              Ping::Shutdown();
                              WebRequest::Shutdown();
                          }};
    return m;
}

}  // namespace Engine
