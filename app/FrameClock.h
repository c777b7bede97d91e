// Measures the simulation time of every frame: the frame loop's wall-clock time from the start of
// its input stage to its end, without the render stage (drawing, and on a window host the GPU's
// share) and without what the run's own tools do at the end of the frame. Heap allocations made on
// the main thread over the same span are counted per frame too, and the whole frame (from one
// frame's input stage to the next one's: drawing, presenting and pacing included) is timed, for the
// run and for the level that runs. Figures go into fixed-size histograms, so the clock's memory and
// the cost of reading it stay the same however long the run.
//
// With BH_MEASURE_FRAME_WORK=1 in the environment the clock also times each frame's own work: from
// its input stage to its end, with the render stage waiting until the device has drawn the frame.
// That is what a frame costs wherever its drawing is paced from outside (a browser's animation
// frames), and it slows the run a little, so only measurements ask for it.
#pragma once

#include "app/Histogram.h"

#include <chrono>
#include <cstdint>

namespace App {

class FrameClock {
public:
    FrameClock();
    ~FrameClock();                          // removes its hooks
    FrameClock(const FrameClock&) = delete;
    FrameClock& operator=(const FrameClock&) = delete;

    struct Figures {
        double median = 0, p99 = 0, max = 0;   // milliseconds
        double mean = 0;                       // the throughput: where a GPU works behind the CPU, frames that queue
                                               // are short and those that wait for it long, and the median hides that
    };
    Figures figures() const;        // simulation
    Figures wholeFrames() const;    // whole frames
    Figures levelFrames() const;    // whole frames since StartLevel
    bool measuresFrameWork() const { return m_MeasureWork; }
    Figures frameWork() const;      // the frames' own work, drawing finished (BH_MEASURE_FRAME_WORK)
    struct Allocations {
        double perFrameMedian = 0;
        uint64_t perFrameMax = 0, total = 0;
    };
    Allocations allocations() const;   // over the frames from CountAllocationsAfterNext on

    // --- Marks (called at the end of a frame) --------------------------------------------------
    void StartLevel();                  // the level's whole frames start with the next frame
    void CountAllocationsAfterNext();   // allocations count from the frame after the next (once)

private:
    using Clock = std::chrono::steady_clock;
    void FrameStart();
    void RenderStart();
    void RenderEnd();
    void FrameEnd();

    static Figures Of(const Histogram& nanoseconds);

    Clock::time_point m_Start, m_RenderStart;
    Clock::duration m_Render{};
    uint64_t m_AllocationsAtStart = 0;
    bool m_InFrame = false;
    bool m_MeasureWork = false;
    int64_t m_Frame = -1;                    // the frame that runs, counted from the first measured
    int64_t m_LevelFrom = INT64_MAX;         // the first frame of the level's figures
    int64_t m_AllocationsFrom = INT64_MAX;   // the first frame whose allocations count
    Histogram m_Ns;                          // simulation, one per measured frame
    Histogram m_WholeNs;                     // one per frame followed by another
    Histogram m_LevelNs;                     // the same, of the level's frames
    Histogram m_Allocations;                 // one per counted frame
    Histogram m_WorkNs;                      // one per measured frame, when the frames' own work is measured
    uint64_t m_Hooks[4] = {};
};

}  // namespace App
