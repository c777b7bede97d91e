// bridgeherd: command line, host choice, scene list.
#include "app/CommandLine.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/host/HeadlessHost.h"

#include <cstdio>
#include <exception>

int main(int argc, char** argv) {
    App::CommandLine options;
    try {
        options = App::CommandLine::Parse(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bridgeherd: %s\n", e.what());
        return 2;
    }
    if (options.help) {
        std::fputs(App::CommandLine::Usage(), stdout);
        return 0;
    }
    if (!options.dataDir.empty()) Engine::Application::SetPersistentDataPath(options.dataDir);
    if (options.seed) Engine::Random::InitState(*options.seed);

    // Only the headless host exists so far; the windowed and offscreen hosts come with rendering.
    if (!options.headless)
        std::fprintf(stderr, "bridgeherd: the game is not built yet; running the engine headless.\n");
    Engine::HeadlessHost::Options hostOptions;
    if (options.fixedDt) hostOptions.fixedDeltaTime = *options.fixedDt;
    Engine::HeadlessHost host(hostOptions);
    const int64_t frames = options.frames.value_or(600);
    host.Step(static_cast<int>(frames));
    std::printf("bridgeherd: ran %lld frames (%.2f s of game time)\n", static_cast<long long>(host.framesRun()),
                static_cast<double>(Engine::Time::time()));
    return 0;
}
