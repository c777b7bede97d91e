// Measures the simulation time of every frame: the frame loop's wall-clock time from the start of
// its input stage to its end, without the render stage (drawing, and on a window host the GPU's
// share) and without what the run's own tools do at the end of the frame. Figures are kept in a
// list reserved up front, so measuring allocates nothing in a steady frame. Heap allocations made on
// the main thread over the same span are counted per frame too, and the whole frame (from one
// frame's input stage to the next one's: drawing, presenting and pacing included) is timed.
#pragma once

#include <chrono>
#include <cstdint>
#include <vector>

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
    struct Allocations {
        double perFrameMedian = 0;
        uint64_t perFrameMax = 0, total = 0;
    };
    Allocations allocations(size_t firstFrame) const;   // over the frames from firstFrame (0: the first measured)
    size_t frames() const { return m_Ms.size(); }

private:
    using Clock = std::chrono::steady_clock;
    void FrameStart();
    void RenderStart();
    void RenderEnd();
    void FrameEnd();

    static Figures Of(std::vector<float> ms);

    Clock::time_point m_Start, m_RenderStart;
    Clock::duration m_Render{};
    uint64_t m_AllocationsAtStart = 0;
    bool m_InFrame = false;
    std::vector<float> m_Ms;                 // one per measured frame
    std::vector<float> m_WholeMs;            // one per frame followed by another
    std::vector<uint32_t> m_Allocations;     // one per measured frame
    uint64_t m_Hooks[4] = {};
};

}  // namespace App
