// The profiler's binary log: a header naming the stages, then one record per sampled frame, all
// little-endian. Reading is hostile-input safe: a bad header throws std::invalid_argument; a record
// cut short (a recording still being written, a crash) ends the frames and sets `truncated`.
#pragma once

#include "platform/profiler/Profiler.h"

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

namespace Engine {

struct ProfileRecording {
    std::vector<std::string> stageNames;
    struct Frame {
        int64_t frame = 0;
        double start = 0.0;
        float duration = 0.f;
        uint64_t allocations = 0;
        uint64_t memoryInUse = 0;
        std::vector<ProfilerSample> samples;   // stage ids index stageNames
    };
    std::vector<Frame> frames;
    bool truncated = false;
};

class ProfileFile {
public:
    static constexpr char kMagic[8] = {'B', 'H', 'P', 'R', 'O', 'F', '1', '\n'};

    // --- Writing --------------------------------------------------------------------------------
    static void WriteHeader(std::FILE* file);
    static void WriteFrame(std::FILE* file, const ProfilerFrame& frame);

    // --- Reading --------------------------------------------------------------------------------
    static ProfileRecording Read(std::span<const uint8_t> bytes);
    static ProfileRecording ReadFile(const std::string& path);   // throws std::system_error if unreadable

    // --- Trace-event JSON (the format common trace viewers open) -------------------------------
    static std::string ToTraceJson(const ProfileRecording& recording);
};

}  // namespace Engine
