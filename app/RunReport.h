// --report FILE: what a run did, rewritten at every turn of play (a level laid out, its result
// shown, its result read, its button pressed) and at the end, so a run cut short leaves valid JSON.
//
//   {"seed": 7, "frames": 5400, "gameSeconds": 90.0, "frameCpuMs": {"median": .., "mean": .., "p99": .., "max": ..},
//    "frameMs": {"median": .., "mean": .., "p99": .., "max": ..}, "allocations": {"perFrameMedian": 0, "perFrameMax": 0, "total": 0},
//    "levels": [{"level": 1, "cubePlatforms": 6, "finished": true, "won": true, "goodCount": 0,
//                "frameMs": {"max": .., "mean": .., "p99": ..},
//                "perfectCount": 6, "maxCombCount": 5, "herd": 4, "frames": 1500, "seconds": 25.0,
//                "sounds": {"Sounds/perfect": 3, ...}, "vibrations": [3, 3, ...],
//                "result": {"topText": "SUCCESS", "levelCount": "LEVEL 1", "comb": "5", "good": "0", "perfect": "6"}}]}
//
// A level runs from its layout to the press of its result screen's button (or the run's end: then
// "finished" is false). Counters and herd are read when the result screen opens; its texts 2.6
// seconds later, once the count-up has ended. Seconds are unscaled game seconds (frames × step).
// "frameCpuMs" times the simulation of each frame, "frameMs" whole frames (drawing, presenting and
// pacing included, from one frame's start to the next one's); a level's "frameMs" times its own whole
// frames, so a hitch shows where it happens. "frameWorkMs" (only with BH_MEASURE_FRAME_WORK=1, see
// app/FrameClock.h) times each frame's own work with its drawing finished. "allocations" counts the main thread's heap allocations
// per frame (malloc, calloc, realloc and operator new alike, so the C libraries' and the GL
// driver's too: platform/core/HeapCount.h; the span "frameCpuMs" measures, drawing included) over
// the frames of play: from the frame after the first level's layout on. Medians and p99s come from histograms (to within 0.4 %).
//
// A write costs the same however long the run: a level is turned into text once, when it closes.
#pragma once

#include "platform/android/JavaValue.h"
#include "platform/core/Delegate.h"
#include "platform/core/JsonWriter.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Game {
class GameManager;
}

namespace App {

class FrameClock;
class PlayWatch;

class RunReport {
public:
    static constexpr float kResultReadAfter = 2.6f;   // seconds after the result screen opens
    static constexpr size_t kReservedSounds = 16;     // distinct sounds a level's books hold without growing

    RunReport(std::string path, uint32_t seed, PlayWatch& watch, FrameClock& clock);
    ~RunReport();
    RunReport(const RunReport&) = delete;
    RunReport& operator=(const RunReport&) = delete;

    void Tick();        // once a frame after the watch's: reads the result texts when due
    void Write();       // the file as things stand

private:
    struct Level {
        int level = 0;
        int cubePlatforms = 0;
        bool finished = false, won = false, resultShown = false;
        int goodCount = 0, perfectCount = 0, maxCombCount = 0, herd = 0;
        int64_t firstFrame = 0, frames = 0;
        double firstSecond = 0, seconds = 0;
        double frameMsMax = 0, frameMsMean = 0, frameMsP99 = 0;   // of its whole frames, read when it closes
        std::vector<std::pair<std::string, int>> sounds;   // by path, in path order
        std::vector<int> vibrations;
        struct Result {
            std::string topText, levelCount, comb, good, perfect;
        };
        std::optional<Result> result;
    };

    void OnLayout(const Game::GameManager& game);
    void OnResult(const Game::GameManager& game, bool won);
    void OnResultClosed();
    void OnSound(const std::string& path);
    void OnPluginCall(std::string_view method, bool isStatic, std::span<const Engine::JavaValue> args);
    void CloseLevel();
    void Subscribe(bool on);
    void WriteLevel(Engine::JsonWriter& out, const Level& level, bool running) const;
    Level* open() { return m_Open ? &m_Level : nullptr; }

    std::string m_Path;
    uint32_t m_Seed;
    PlayWatch& m_Watch;
    FrameClock& m_Clock;
    Level m_Level;                       // the last level laid out
    bool m_Open = false;                 // it still runs
    bool m_Played = false;               // a level was laid out
    bool m_SoundsWatched = false;        // subscribed to the sound manager, which comes with the game scene
    Engine::JsonWriter m_Json{8192, 1};
    // The closed levels as the report writes them: the text of a report whose "levels" array holds
    // them, from the array's first item on (kept in a report of its own, so it is indented alike).
    Engine::JsonWriter m_Closed{8192, 1};
    size_t m_ClosedFrom = 0;             // where the first item starts in m_Closed
};

}  // namespace App
