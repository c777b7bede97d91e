/*
 * Writes profiler frames as packed binary records, reads them back into a ProfileRecording and
 * turns a recording into trace-event JSON. The format has no field tags or padding, so
 * WriteHeader, WriteFrame and Read must agree on the order and width of each field. A log needs
 * one WriteHeader before its first WriteFrame. The header carries the stage names, so a reader
 * labels samples from the log and not from its own stage list. ToTraceJson relies on Read having
 * refused stage ids without a name.
 */
#include "platform/profiler/ProfileFile.h"
#include "platform/core/File.h"

#include <nlohmann/json.hpp>

#include <bit>
#include <cerrno>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <system_error>

namespace Engine {

namespace {
static_assert(std::endian::native == std::endian::little, "the log is written as the machine lays it out");
constexpr uint16_t kVersion = 1;
constexpr size_t kMaxSamplesRead = 4096;   // a record claiming more is damaged

// Writes the value's bytes as they lie in memory. Callers name T explicitly, because T alone fixes
// the width in the file.
template <class T>
void Put(std::FILE* file, T value) {
    std::fwrite(&value, sizeof value, 1, file);
}

// A cursor over bytes it does not own, which must outlive it. The Get methods check nothing, so
// each read has to be covered by an earlier Has.
class Reader {
public:
    explicit Reader(std::span<const uint8_t> bytes) : m_Bytes(bytes) {}
    // Subtracting from the size cannot wrap, since m_At stays within it as long as reads are
    // checked, whereas m_At + n could overflow for a huge n.
    bool Has(size_t n) const { return m_Bytes.size() - m_At >= n; }
    template <class T>
    T Get() {
        T value;
        // Copied and not cast, because fields are not aligned: within a record, allocations starts
        // at byte 20, which is no multiple of 8.
        std::memcpy(&value, m_Bytes.data() + m_At, sizeof value);
        m_At += sizeof value;
        return value;
    }
    std::string GetString(size_t n) {
        std::string s(reinterpret_cast<const char*>(m_Bytes.data() + m_At), n);
        m_At += n;
        return s;
    }
    bool AtEnd() const { return m_At == m_Bytes.size(); }

private:
    std::span<const uint8_t> m_Bytes;
    size_t m_At = 0;
};

// These sizes, 38 and 13 bytes, must change along with WriteFrame. A frame with 3 samples takes 38
// + 3 * 13 = 77 bytes.
constexpr size_t kFrameFixed = 8 + 8 + 4 + 8 + 8 + 2;   // frame, start, duration, allocations, memory, samples
constexpr size_t kSampleSize = 1 + 8 + 4;
}  // namespace

void ProfileFile::WriteHeader(std::FILE* file) {
    std::fwrite(kMagic, 1, sizeof kMagic, file);
    Put<uint16_t>(file, kVersion);
    Put<uint16_t>(file, static_cast<uint16_t>(kProfilerStageCount));
    for (int i = 0; i < kProfilerStageCount; ++i) {
        const char* name = ProfilerStageName(static_cast<ProfilerStage>(i));
        // The length is a single byte, so a stage name must not exceed 255 characters.
        const auto length = static_cast<uint8_t>(std::strlen(name));
        Put<uint8_t>(file, length);
        std::fwrite(name, 1, length, file);
    }
}

void ProfileFile::WriteFrame(std::FILE* file, const ProfilerFrame& frame) {
    Put<int64_t>(file, frame.frame);
    Put<double>(file, frame.start);
    Put<float>(file, frame.duration);
    Put<uint64_t>(file, frame.allocations);
    Put<uint64_t>(file, frame.memoryInUse);
    Put<uint16_t>(file, static_cast<uint16_t>(frame.sampleCount));
    for (int i = 0; i < frame.sampleCount; ++i) {
        const ProfilerSample& s = frame.samples[static_cast<size_t>(i)];
        // Written field by field, which keeps the struct's padding out of the file.
        Put<uint8_t>(file, static_cast<uint8_t>(s.stage));
        Put<double>(file, s.start);
        Put<float>(file, s.duration);
    }
}

ProfileRecording ProfileFile::Read(std::span<const uint8_t> bytes) {
    Reader in(bytes);
    // The extra 4 bytes are the version and the stage count, so both can be read below without
    // another check.
    if (!in.Has(sizeof kMagic + 4) || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0)
        throw std::invalid_argument("not a profiler log (bad header)");
    in.GetString(sizeof kMagic);
    const auto version = in.Get<uint16_t>();
    // Checked before the rest is parsed, since another version may lay it out differently.
    if (version != kVersion) throw std::invalid_argument("profiler log version " + std::to_string(version) + " is not known");
    const auto stageCount = in.Get<uint16_t>();
    ProfileRecording recording;
    for (uint16_t i = 0; i < stageCount; ++i) {
        if (!in.Has(1)) throw std::invalid_argument("profiler log header cut short");
        const auto length = in.Get<uint8_t>();
        if (!in.Has(length)) throw std::invalid_argument("profiler log header cut short");
        // A name's position in this list is the stage id that samples refer to.
        recording.stageNames.push_back(in.GetString(length));
    }
    while (!in.AtEnd()) {
        // Bytes left over that are too few for a record's fixed part mean a cut: the whole frames
        // before it are kept.
        if (!in.Has(kFrameFixed)) { recording.truncated = true; break; }
        ProfileRecording::Frame frame;
        frame.frame = in.Get<int64_t>();
        frame.start = in.Get<double>();
        frame.duration = in.Get<float>();
        frame.allocations = in.Get<uint64_t>();
        frame.memoryInUse = in.Get<uint64_t>();
        const auto samples = in.Get<uint16_t>();
        // Tested before the reserve, so a damaged count cannot ask for a large block. The frame in
        // progress is not added to the recording.
        if (samples > kMaxSamplesRead || !in.Has(samples * kSampleSize)) { recording.truncated = true; break; }
        frame.samples.reserve(samples);
        bool damaged = false;
        for (uint16_t i = 0; i < samples; ++i) {
            ProfilerSample sample;
            const auto stage = in.Get<uint8_t>();
            sample.stage = static_cast<ProfilerStage>(stage);
            sample.start = in.Get<double>();
            sample.duration = in.Get<float>();
            // With 14 names, ids 0 to 13 pass and 14 marks the frame as damaged.
            damaged |= stage >= recording.stageNames.size();
            frame.samples.push_back(sample);
        }
        // Unlike a cut record, this rejects the whole log, because the id would index past
        // stageNames later on.
        if (damaged) throw std::invalid_argument("profiler log frame " + std::to_string(frame.frame) + " names an unknown stage");
        recording.frames.push_back(std::move(frame));
    }
    return recording;
}

ProfileRecording ProfileFile::ReadFile(const std::string& path) {
    const std::optional<std::vector<unsigned char>> bytes = File::Read(path);
    if (!bytes) throw std::system_error(errno, std::generic_category(), "can't open " + path);
    return Read(*bytes);
}

std::string ProfileFile::ToTraceJson(const ProfileRecording& recording) {
    using nlohmann::json;
    // Trace events count in microseconds: 0.25 s becomes 250000.
    auto micros = [](double seconds) { return seconds * 1e6; };
    json events = json::array();
    events.push_back({{"name", "process_name"}, {"ph", "M"}, {"pid", 1}, {"args", {{"name", "bridgeherd"}}}});
    events.push_back({{"name", "thread_name"}, {"ph", "M"}, {"pid", 1}, {"tid", 1}, {"args", {{"name", "main"}}}});
    for (const ProfileRecording::Frame& f : recording.frames) {
        // Phase "X" is a complete event with start and duration. Frame and stages share one pid
        // and tid, so viewers nest the stages under their frame by time.
        events.push_back({{"name", "Frame"}, {"cat", "frame"}, {"ph", "X"}, {"pid", 1}, {"tid", 1},
                          {"ts", micros(f.start)}, {"dur", micros(f.duration)},
                          {"args", {{"frame", f.frame}, {"allocations", f.allocations}}}});
        for (const ProfilerSample& s : f.samples) {
            // Unchecked index: a recording not made by Read must itself ensure that each stage has
            // a name.
            const std::string& name = recording.stageNames[static_cast<size_t>(s.stage)];
            events.push_back({{"name", name}, {"cat", "stage"}, {"ph", "X"}, {"pid", 1}, {"tid", 1},
                              {"ts", micros(s.start)}, {"dur", micros(s.duration)}});
        }
        // Counter events are stamped at the frame's end, where the profiler takes these figures: a
        // frame from 2 s lasting 0.5 s gives 2500000.
        events.push_back({{"name", "Memory"}, {"ph", "C"}, {"pid", 1}, {"ts", micros(f.start + f.duration)},
                          {"args", {{"bytes", f.memoryInUse}}}});
        events.push_back({{"name", "Allocations"}, {"ph", "C"}, {"pid", 1}, {"ts", micros(f.start + f.duration)},
                          {"args", {{"count", f.allocations}}}});
    }
    // Names come from the file: bytes that are not UTF-8 become U+FFFD rather than an exception.
    return json{{"traceEvents", std::move(events)}, {"displayTimeUnit", "ms"}}.dump(-1, ' ', false, json::error_handler_t::replace);
}

}  // namespace Engine
