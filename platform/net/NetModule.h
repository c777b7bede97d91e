// The network module: web requests (libcurl's multi interface, pumped once a frame) and pings.
#pragma once

namespace Engine {

struct Module;

const Module& NetModule();

}  // namespace Engine
