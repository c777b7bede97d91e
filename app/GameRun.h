// The game as the program runs it: the scene list and the first scene, the options that belong to
// the game (--level, --autoplay, --levels, --script, --report, --dump-level) with the tools they
// start, and when the run ends. The host is the caller's; it steps frames while Continue() holds.
//
//   App::GameRun run(options, App::GameRun::Host::Headless);
//   run.Start();
//   while (run.Continue(host.framesRun())) host.Step();
//   run.Finish();
#pragma once

#include "app/CommandLine.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace App {

class AutoPlayer;
class DebugOverlay;
class FrameClock;
class InputScript;
class LevelDump;
class PlayWatch;
class RunReport;

class GameRun {
public:
    enum class Host { Headless, Offscreen, Window };

    static constexpr int64_t kHeadlessFrames = 600;     // a headless run with nothing else to stop it
    static constexpr int64_t kOffscreenFrames = 60;
    static constexpr float kScriptTail = 2.f;           // seconds a run goes on after its script's last line
    static constexpr float kStallSeconds = 300.f;       // a built-in player that finishes no level in this long gives up
    static constexpr uint32_t kDefaultSeed = 0x5EED;    // the shared generator's seed when none is given

    // Reads the script and the player's mode: std::invalid_argument for the user.
    GameRun(const CommandLine& options, Host host);
    ~GameRun();
    GameRun(const GameRun&) = delete;
    GameRun& operator=(const GameRun&) = delete;

    void Start();                                       // the host is up: seed, level, scenes, tools
    bool Continue(int64_t framesRun);                   // false once the run should end
    void Finish();                                      // the last report
    std::string Summary() const;                        // what the player did, "" without one
    bool stalled() const { return m_Stalled; }          // the player made no progress: the run failed

private:
    void EndOfFrame();

    CommandLine m_Options;
    Host m_Host;
    uint32_t m_Seed;
    std::unique_ptr<InputScript> m_Script;
    std::unique_ptr<FrameClock> m_Clock;
    std::unique_ptr<PlayWatch> m_Watch;
    std::unique_ptr<RunReport> m_Report;
    std::unique_ptr<LevelDump> m_Dump;
    std::unique_ptr<AutoPlayer> m_Player;
    std::unique_ptr<DebugOverlay> m_Overlay;   // F1
    uint64_t m_Hook = 0;
    int m_FinishedSeen = 0;
    float m_ProgressAt = 0.f;                           // unscaled seconds of the player's last finished level
    bool m_Stalled = false;
};

}  // namespace App
