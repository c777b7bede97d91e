#include "app/GameRun.h"
#include "app/DebugOverlay.h"

#include "app/AutoPlayer.h"
#include "app/FrameClock.h"
#include "app/GameScenes.h"
#include "app/InputScript.h"
#include "app/LevelDump.h"
#include "app/PlayWatch.h"
#include "app/RunReport.h"
#include "framework/core/LogSystem.h"
#include "game/play/Main.h"
#include "game/services/Config.h"
#include "platform/core/Application.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/storage/PlayerPrefs.h"

#include <cmath>
#include <stdexcept>

namespace App {

using namespace Engine;

GameRun::GameRun(const CommandLine& options, Host host)
    : m_Options(options), m_Host(host), m_Seed(options.seed.value_or(kDefaultSeed)) {
    if (!m_Options.script.empty()) m_Script = std::make_unique<InputScript>(InputScript::Load(m_Options.script));
    if (m_Options.autoplay) AutoPlayer::Mode::Parse(*m_Options.autoplay);   // a bad mode is said before anything runs
    if (m_Options.levels && !m_Options.autoplay) throw std::invalid_argument("--levels: only with --autoplay");
    if (m_Options.levels && *m_Options.levels < 1) throw std::invalid_argument("--levels: expected 1 or more");
    if (m_Options.level && *m_Options.level < 1) throw std::invalid_argument("--level: expected 1 or more");
}

GameRun::~GameRun() {
    if (m_Hook) FrameLoop::RemoveHook(m_Hook);
    Debug::SetConsoleMinimum(LogType::Log);
}

void GameRun::Start() {
    Game::Main::developmentKeys = m_Options.dev;
    // A player's terminal shows what went wrong, not the lines meant for developers (the ad SDK's
    // callbacks, the stand-ins' notes): those still reach the log's listeners and the overlay's
    // console, and --dev prints them too.
    Debug::SetConsoleMinimum(m_Options.dev ? LogType::Log : LogType::Warning);
    Random::InitState(m_Seed);
    // The game's log file (its exit line among others) goes where the configuration says; left
    // unset, every run would end with the log system's "no path" error.
    // A data folder that cannot be written costs the log file, not the run: one warning says so.
    try {
        Framework::LogSystem::Init(Game::Config::PATH_LOG() + "/game.log");
    } catch (const std::exception& e) {
        Debug::LogWarning(std::string("The log file cannot be kept (") + e.what() + "); this run goes on without it.");
    }
    // Stored as the game stores it, so the game manager reads it at start-up like any saved level.
    if (m_Options.level) PlayerPrefs::SetInt("atLevel", *m_Options.level);

    m_Watch = std::make_unique<PlayWatch>();
    if (!m_Options.report.empty()) {   // the figures are kept for the report only
        m_Clock = std::make_unique<FrameClock>();
        m_Report = std::make_unique<RunReport>(m_Options.report, m_Seed, *m_Watch, *m_Clock);
    }
    if (!m_Options.dumpLevel.empty()) m_Dump = std::make_unique<LevelDump>(m_Options.dumpLevel, *m_Watch);
    if (m_Options.autoplay)
        m_Player = std::make_unique<AutoPlayer>(AutoPlayer::Mode::Parse(*m_Options.autoplay), m_Seed, *m_Watch, m_Options.levels);
    m_Hook = FrameLoop::AddHook(FrameStage::EndOfFrame, Delegate<void()>(this, &GameRun::EndOfFrame));

    m_Overlay = std::make_unique<DebugOverlay>();

    GameScenes::Install();
    SceneManager::LoadScene(GameScenes::kLoading);
}

void GameRun::EndOfFrame() {
    // First, because the watch raises its events from inside Tick: the tools ticked below then
    // work with this frame's layout and result, not the last frame's.
    m_Watch->Tick();
    if (m_Report) m_Report->Tick();
    if (m_Script) m_Script->Tick();
    if (m_Player) m_Player->Tick();
}

// The checks run from the strongest reason to stop to the weakest: quitting, --frames, the
// player's level goal, then a default length. A player without --levels has no goal here, so
// headless it ends with the default 600 frames.
bool GameRun::Continue(int64_t framesRun) {
    if (Application::isQuitting()) return false;
    if (m_Options.frames && framesRun >= *m_Options.frames) return false;   // whichever limit comes first
    if (m_Player && m_Options.levels) {
        if (m_Player->done()) return false;
        const float now = Time::unscaledTime();
        // A change in the count restarts the stall clock, which begins at 0. If a level is
        // finished at 120 s, the run is given up once the time passes 420 s without another.
        if (m_Player->levelsFinished() != m_FinishedSeen) {
            m_FinishedSeen = m_Player->levelsFinished();
            m_ProgressAt = now;
        }
        if (now - m_ProgressAt > kStallSeconds) {
            m_Stalled = true;
            return false;
        }
        return true;
    }
    // With --frames set, the limit was tested above and has not been reached. A window without it
    // runs until the application quits.
    if (m_Options.frames || m_Host == Host::Window) return true;
    int64_t frames = m_Host == Host::Headless ? kHeadlessFrames : kOffscreenFrames;
    if (m_Script) {
        // A frame time of zero would divide by zero below, so 1/60 s stands in for it.
        const double step = Time::unscaledDeltaTime() > 0.f ? Time::unscaledDeltaTime() : 1.0 / 60.0;
        // A script can lengthen the default run but not shorten it. At 1/60 s a frame, a last line
        // at 20 s needs about 22 * 60 = 1320 frames, more than the headless 600; one at 5 s needs
        // about 420, so 600 stays.
        frames = std::max<int64_t>(frames, static_cast<int64_t>(std::ceil((m_Script->lastTime() + kScriptTail) / step)));
    }
    return framesRun < frames;
}

void GameRun::Finish() {
    if (m_Report) m_Report->Write();
}

std::string GameRun::Summary() const {
    if (!m_Player) return {};
    std::string s = "the built-in player finished " + std::to_string(m_Player->levelsFinished()) + " level" +
                    (m_Player->levelsFinished() == 1 ? "" : "s");
    if (m_Stalled)
        s += ", then made no progress for " + std::to_string(static_cast<int>(kStallSeconds)) + " s of game time";
    return s;
}

}  // namespace App
