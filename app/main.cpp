// bridgeherd: command line, host choice, and the game run on it (app/GameRun.h).
#include "app/AssetFolder.h"
#include "app/CommandLine.h"
#include "app/DemoScene.h"
#include "app/GameRun.h"
#include "app/LoadingScreen.h"
#include "app/OutputFile.h"
#include "app/Showcase.h"
#include "framework/content/ContentModule.h"
#include "framework/network/NetworkModule.h"
#include "framework/ui/PanelsModule.h"
#include "game/play/GameModule.h"
#include "platform/assets/ComponentReference.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/gui/GUIModule.h"
#include "platform/profiler/ProfilerModule.h"
#include "platform/host/HeadlessHost.h"
#include "platform/host/ProgramLoop.h"
#include "platform/host/WindowHost.h"
#include "platform/render/Graphics.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <optional>
#include <utility>

namespace {

int Fail(const std::string& message) {
    std::fprintf(stderr, "bridgeherd: %s\n", message.c_str());
    return 1;
}

// The engine modules above the hosts that this program runs with, after the engine's own.
std::vector<const Engine::Module*> ProgramModules() {
    return {&Engine::ProfilerModule(),         // samples only while switched on
            &Engine::GUIModule(),              // the OnGUI pass (the developer overlay)
            &Framework::NetworkModule(),       // the message connections (--server)
            &Framework::ContentModule(),       // the content services' components
            &Framework::PanelsModule(),        // the framework UI's components
            &Game::GameModule(),               // the game's components
            &App::ProgramModule()};            // the loading screen's
}

std::string Also(const App::GameRun& run) {
    const std::string summary = run.Summary();
    return summary.empty() ? std::string() : "; " + summary;
}

// --showcase or --demo: the scene that runs instead of the game.
void BuildScene(const App::CommandLine& options) {
    if (options.showcase) App::BuildShowcase({options.assetUrl, options.server, options.script});
    else App::BuildDemoScene();
}

// The run on a host without rendering: the game until its run is over, or the scene of --demo or
// --showcase for a number of frames.
class HeadlessProgram : public Engine::ProgramLoop {
public:
    explicit HeadlessProgram(const App::CommandLine& options)
        : m_Options(options), m_Host(HostOptions(options)), m_Run(options, App::GameRun::Host::Headless) {
        if (SceneOnly()) BuildScene(m_Options);
        else m_Run.Start();
    }

    bool Frame() override {
        if (SceneOnly() ? m_Host.framesRun() >= m_Options.frames.value_or(App::GameRun::kHeadlessFrames)
                        : !m_Run.Continue(m_Host.framesRun()))
            return false;
        m_Host.Step();
        return true;
    }

    int Finish() override {
        if (!SceneOnly()) m_Run.Finish();
        if (const auto failed = App::FirstFailedWrite()) return Fail(*failed);
        std::printf("bridgeherd: ran %lld frames headless (%.2f s of game time%s)\n", static_cast<long long>(m_Host.framesRun()),
                    static_cast<double>(Engine::Time::time()), Also(m_Run).c_str());
        return m_Run.stalled() ? 1 : 0;
    }

private:
    static Engine::HeadlessHost::Options HostOptions(const App::CommandLine& options) {
        Engine::HeadlessHost::Options hostOptions;
        if (options.fixedDt) hostOptions.fixedDeltaTime = *options.fixedDt;
        hostOptions.modules = ProgramModules();
        hostOptions.quitOnSignals = true;   // a window host hears them through its window system
        return hostOptions;
    }
    bool SceneOnly() const { return m_Options.demo || m_Options.showcase; }

    App::CommandLine m_Options;
    Engine::HeadlessHost m_Host;
    App::GameRun m_Run;
};

// The run in a window or offscreen: the game until its run is over, or the scene of --demo or
// --showcase until the window closes (offscreen: for a number of frames); then the screenshot.
class WindowProgram : public Engine::ProgramLoop {
public:
    explicit WindowProgram(const App::CommandLine& options)
        : m_Options(options), m_Host(HostOptions(options)),
          m_Run(options, options.offscreen ? App::GameRun::Host::Offscreen : App::GameRun::Host::Window) {
        if (SceneOnly()) {
            BuildScene(m_Options);
            m_SceneFrames = m_Options.frames;
            if (!m_SceneFrames && m_Options.offscreen) m_SceneFrames = App::GameRun::kOffscreenFrames;
        } else {
            m_Run.Start();
        }
    }

    bool Frame() override {
        if (SceneOnly()) {
            if (Engine::Application::isQuitting() || (m_SceneFrames && m_Host.framesRun() >= *m_SceneFrames)) return false;
        } else if (!m_Run.Continue(m_Host.framesRun())) {
            return false;
        }
        m_Host.Step();
        return true;
    }

    int Finish() override {
        if (!SceneOnly()) m_Run.Finish();
        if (!m_Options.screenshot.empty()) Engine::Graphics::SaveScreenshot(m_Options.screenshot);
        if (const auto failed = App::FirstFailedWrite()) return Fail(*failed);
        std::printf("bridgeherd: ran %lld frames %s (%.2f s of game time; first frame presented after %.0f ms%s)\n",
                    static_cast<long long>(m_Host.framesRun()), m_Options.offscreen ? "offscreen" : "in a window",
                    static_cast<double>(Engine::Time::time()), m_Host.firstPresentSeconds() * 1000.0, Also(m_Run).c_str());
        return m_Run.stalled() ? 1 : 0;
    }

private:
    static Engine::WindowHost::Options HostOptions(const App::CommandLine& options) {
        Engine::WindowHost::Options hostOptions;
        hostOptions.offscreen = options.offscreen;
        hostOptions.fullscreen = options.fullscreen;
        // A still image is worth anti-aliasing even where it is slow (software GL).
        if (!options.screenshot.empty()) hostOptions.msaaSamples = 4;
        // Offscreen runs are unpaced: without a fixed step their game clock would crawl.
        if (options.fixedDt) hostOptions.fixedDeltaTime = *options.fixedDt;
        else if (options.offscreen) hostOptions.fixedDeltaTime = 1.f / 60.f;
        hostOptions.modules = ProgramModules();
        hostOptions.programCache = Engine::Application::temporaryCachePath() + "/gl-programs.bin";
        return hostOptions;
    }
    bool SceneOnly() const { return m_Options.demo || m_Options.showcase; }

    App::CommandLine m_Options;
    Engine::WindowHost m_Host;
    App::GameRun m_Run;
    std::optional<int64_t> m_SceneFrames;   // --demo, --showcase: frames to run; unset: until the window closes
};

// --components: every component the program's templates can name, with the engine's, the
// framework's and the game's modules installed as for a run.
int PrintComponents() {
    Engine::HeadlessHost::Options hostOptions;
    hostOptions.modules = ProgramModules();
    Engine::HeadlessHost host(hostOptions);
    std::fputs(Engine::ComponentReferenceJson().c_str(), stdout);
    return 0;
}

// Who the program is: its window title and ad card name, and the identifier its persistent folder,
// package name and store links carry.
const Engine::Application::Identity kIdentity{"Bridge Herd", "com.mirabo.bridgeherd"};
}  // namespace

int main(int argc, char** argv) {
    Engine::Application::SetIdentity(kIdentity);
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
    if (options.components) return PrintComponents();
    if (options.headless && !options.screenshot.empty())
        return Fail("--screenshot needs rendering: use it with --offscreen or a window, not --headless");
    for (const auto& [option, path] : {std::pair{"--report", &options.report}, std::pair{"--dump-level", &options.dumpLevel},
                                       std::pair{"--screenshot", &options.screenshot}}) {
        if (path->empty()) continue;
        try {
            App::CheckWritable(*path);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "bridgeherd: %s: %s\n", option, e.what());
            return 2;
        }
    }
    Engine::Application::SetDataPath(App::AssetFolder(options.assets, std::getenv("BRIDGEHERD_ASSETS"), App::ProgramPath()));
    if (!options.dataDir.empty()) Engine::Application::SetPersistentDataPath(options.dataDir);
    if (options.seed) Engine::Random::InitState(*options.seed);

    try {
        if (options.headless) return Engine::RunProgramLoop(std::make_unique<HeadlessProgram>(options));
        return Engine::RunProgramLoop(std::make_unique<WindowProgram>(options));
    } catch (const Engine::HostOpenError& e) {
        // The engine says what failed; the program says which of its options still run.
        const char* hint = e.remedy == Engine::HostOpenError::Remedy::NoRendering
                               ? "; use --headless to run without rendering"
                               : "; use --offscreen to render without a display or --headless to run without rendering";
        return Fail(e.what() + std::string(hint));
    } catch (const std::exception& e) {
        return Fail(e.what());
    }
}
