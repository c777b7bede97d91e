// bundle-serve FOLDER [PORT]: a static web server for a folder of bundles, on 127.0.0.1 only
// (default port 8080; 0 takes any free one), until interrupted. For trying the download cache on one machine.
#include "tools/Arguments.h"

#include <httplib.h>

#include <cstdio>
#include <stdexcept>
#include <string>

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: bundle-serve FOLDER [PORT]\n  serves FOLDER at http://127.0.0.1:PORT/ (default 8080; 0: any free port)\n");
        return 2;
    }
    int port = 8080;
    try {
        if (argc == 3) port = Tools::Port("PORT", argv[2]);
    } catch (const std::invalid_argument& e) {
        std::fprintf(stderr, "bundle-serve: %s\n", e.what());
        return 2;
    }
    httplib::Server server;
    if (!server.set_mount_point("/", argv[1])) {
        std::fprintf(stderr, "bundle-serve: %s is not a folder\n", argv[1]);
        return 1;
    }
    server.set_logger([](const httplib::Request& req, const httplib::Response& res) {
        std::printf("%s %s %d\n", req.method.c_str(), req.path.c_str(), res.status);
        std::fflush(stdout);
    });
    // Port 0: any free one, told in the first line.
    const int bound = port == 0 ? server.bind_to_any_port("127.0.0.1") : (server.bind_to_port("127.0.0.1", port) ? port : -1);
    if (bound <= 0) {
        std::fprintf(stderr, "bundle-serve: cannot listen on 127.0.0.1:%d\n", port);
        return 1;
    }
    std::printf("serving %s at http://127.0.0.1:%d/\n", argv[1], bound);
    std::fflush(stdout);
    return server.listen_after_bind() ? 0 : 1;
}
