// The shared I/O thread pool (asio): thread-pool timers and sockets run their handlers here.
#pragma once

#include <asio/io_context.hpp>

namespace Engine {

class IoPool {
public:
    static asio::io_context& context();   // starts the threads on first use
    static int threadCount();
    static void Shutdown();               // stops and joins the threads; the next use starts them again
};

}  // namespace Engine
