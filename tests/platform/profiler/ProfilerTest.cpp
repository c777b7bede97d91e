/*
 * Exercises the profiler from sampling to file: what a frame records while it is on, how frames
 * get into the binary log, and how that log is read back, converted to trace events or rejected
 * when damaged. The tests feed it hand-made frames whose sample and allocation counts are known
 * beforehand, save the last one, which lets the engine's own loop produce them. Sampling and
 * binary logging are switched separately, so a frame can be sampled without being written.
 */
#include "platform/core/HeapCount.h"
#include "platform/profiler/ProfileFile.h"
#include "platform/profiler/Profiler.h"
#include "platform/profiler/ProfilerModule.h"
#include "tests/support/EngineTest.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <set>

#include "platform/core/Time.h"
#include <filesystem>
#include <fstream>
#include <iterator>

using namespace Engine;

namespace Testing {
namespace {

class ProfilerTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The old host is gone before the new one is built; assigning over it would have both
        // alive for a moment.
        host.reset();                            // a host that starts the profiler module too
        Engine::HeadlessHost::Options o;
        o.modules = {&Engine::ProfilerModule()};
        host = std::make_unique<Engine::HeadlessHost>(o);
        dir = std::filesystem::temp_directory_path() / ("bh_profiler_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        host.reset();
        std::filesystem::remove_all(dir);
        EngineTest::TearDown();
    }
    // One frame with two fixed steps of physics, an update and a render, and `allocations` counted.
    static void Frame(int64_t number, int allocations = 0) {
        // Gives six samples: FixedUpdate and Physics for each of the two steps, then Update and
        // Render. Scopes end in reverse order of declaration, so Physics closes inside
        // FixedUpdate.
        Profiler::BeginFrame(number);
        for (int step = 0; step < 2; ++step) {
            Profiler::Scope fixed(ProfilerStage::FixedUpdate);
            Profiler::Scope physics(ProfilerStage::Physics);
        }
        {
            Profiler::Scope update(ProfilerStage::Update);
            for (int i = 0; i < allocations; ++i) Profiler::CountAllocation();
        }
        Profiler::Scope render(ProfilerStage::Render);
        // The render scope lives until the function returns, which is after EndFrame, so its
        // sample is ended by hand to fall within the frame.
        Profiler::EndSample(ProfilerStage::Render);
        Profiler::EndFrame();
    }
    std::vector<uint8_t> Bytes(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        // istreambuf_iterator hands over raw bytes with no whitespace skipped; a file that can't
        // be opened gives an empty vector.
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    std::filesystem::path dir;
};

TEST_F(ProfilerTest, SamplesStagesAndAllocationsOnlyWhileOn) {
    Frame(1, 5);
    EXPECT_EQ(Profiler::framesSampled(), 0);
    Profiler::SetEnabled(true);
    Frame(2, 7);
    const ProfilerFrame& f = Profiler::lastFrame();
    EXPECT_EQ(f.frame, 2);
    EXPECT_EQ(f.allocations, 7u);
    if (Engine::HeapCount::counting()) {   // sanitizer builds count nothing
        EXPECT_GT(f.memoryInUse, 0u);
    }
    ASSERT_EQ(f.sampleCount, 6);                 // two fixed steps with physics, update, render
    EXPECT_EQ(f.samples[0].stage, ProfilerStage::Physics);   // the inner scope ends first
    EXPECT_EQ(f.samples[1].stage, ProfilerStage::FixedUpdate);
    // A stage's time includes the scopes nested in it, so FixedUpdate can't be shorter than the
    // Physics inside it.
    EXPECT_GE(f.stageSeconds[static_cast<size_t>(ProfilerStage::FixedUpdate)],
              f.stageSeconds[static_cast<size_t>(ProfilerStage::Physics)]);
    EXPECT_GE(f.duration, f.stageSeconds[static_cast<size_t>(ProfilerStage::Update)]);
    Profiler::SetEnabled(false);
    Frame(3);
    EXPECT_EQ(Profiler::lastFrame().frame, 2);
}

TEST_F(ProfilerTest, BinaryLogRoundTripsAndConvertsToTraceEvents) {
    const auto path = dir / "profiler_20260101211530.log";
    Profiler::SetLogFile(path.string());
    Profiler::SetEnabled(true);
    Frame(1);                                    // binary logging still off: sampled, not written
    Profiler::SetEnableBinaryLog(true);
    // Each frame's allocation count equals its number, so a mixed-up order would show: frames[2]
    // is frame 4 with 4 allocations.
    for (int i = 2; i <= 4; ++i) Frame(i, i);
    Profiler::SetEnableBinaryLog(false);         // closes the file; the profiler stays on
    Frame(5);
    EXPECT_TRUE(Profiler::enabled());
    EXPECT_EQ(Profiler::framesLogged(), 3);

    const ProfileRecording recording = ProfileFile::ReadFile(path.string());
    EXPECT_FALSE(recording.truncated);
    ASSERT_EQ(recording.frames.size(), 3u);
    EXPECT_EQ(recording.frames[0].frame, 2);
    EXPECT_EQ(recording.frames[2].allocations, 4u);
    // The names reach beyond the stages sampled: no GUI scope was opened here.
    EXPECT_EQ(recording.stageNames.at(static_cast<size_t>(ProfilerStage::GUI)), "GUI");
    EXPECT_EQ(recording.frames[1].samples.size(), 6u);

    const auto trace = nlohmann::json::parse(ProfileFile::ToTraceJson(recording));
    int frames = 0, physics = 0;
    for (const auto& e : trace["traceEvents"]) {
        if (e["name"] == "Frame") ++frames;
        if (e["name"] == "Physics") {
            ++physics;
            EXPECT_EQ(e["ph"], "X");
            EXPECT_GE(e["dur"].get<double>(), 0.0);
        }
    }
    EXPECT_EQ(frames, 3);
    // Three logged frames with two fixed steps each.
    EXPECT_EQ(physics, 6);

    // The command-line converter writes the same next to the recording.
    const std::string command = std::string(BH_PROFCONV) + " " + path.string() + " > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ifstream json(dir / "profiler_20260101211530.json");
    EXPECT_EQ(nlohmann::json::parse(json)["traceEvents"].size(), trace["traceEvents"].size());

    // A recording named .json would be converted over itself: refused, and it stays.
    const auto named = dir / "recording.json";
    std::filesystem::copy_file(path, named);
    // The first form names no output, so the one derived from the input is the input itself. The
    // second names it outright, with an extra dot folder in the path, so that comparing the
    // strings wouldn't reveal it.
    for (const std::string& arguments : {named.string(), named.string() + " " + (dir / "." / "recording.json").string()}) {
        const std::string refused = std::string(BH_PROFCONV) + " " + arguments + " 2> /dev/null";
        EXPECT_NE(std::system(refused.c_str()), 0) << arguments;
        EXPECT_EQ(Bytes(named), Bytes(path)) << arguments;
    }
}

TEST_F(ProfilerTest, DamagedLogsAreReportedNotTrusted) {
    const auto path = dir / "cut.log";
    Profiler::SetLogFile(path.string());
    Profiler::SetEnabled(true);
    Profiler::SetEnableBinaryLog(true);
    Frame(1);
    Frame(2);
    Profiler::SetEnableBinaryLog(false);
    std::vector<uint8_t> bytes = Bytes(path);
    // Five bytes are less than one 13-byte sample, so only frame 2 is incomplete: reading keeps
    // frame 1 and sets truncated instead of throwing.
    std::vector<uint8_t> cut(bytes.begin(), bytes.end() - 5);
    const ProfileRecording partial = ProfileFile::Read(cut);
    EXPECT_TRUE(partial.truncated);
    EXPECT_EQ(partial.frames.size(), 1u);

    std::vector<uint8_t> badMagic = bytes;
    badMagic[0] = 'X';
    EXPECT_THROW(ProfileFile::Read(badMagic), std::invalid_argument);
    EXPECT_THROW(ProfileFile::Read(std::span<const uint8_t>(bytes.data(), 6)), std::invalid_argument);
    std::vector<uint8_t> badStage = bytes;
    // Counted back from the end: a frame is 38 bytes plus 13 for each sample, so two frames take 2
    // * 116 = 232 bytes and header is where the first begins.
    const size_t header = bytes.size() - 2 * (38 + 6 * 13);   // two frames of six samples each
    badStage[header + 38] = 200;                 // the first sample's stage id
    EXPECT_THROW(ProfileFile::Read(badStage), std::invalid_argument);
}

TEST_F(ProfilerTest, UnwritableLogFileIsReportedOnceAndLoggingStops) {
    // The test doesn't create this folder, so the file can't be opened. The second frame shows
    // that logging has switched itself off and doesn't report again.
    Profiler::SetLogFile((dir / "missing" / "x.log").string());
    Profiler::SetEnabled(true);
    Profiler::SetEnableBinaryLog(true);
    Frame(1);
    Frame(2);
    EXPECT_FALSE(Profiler::enableBinaryLog());
    EXPECT_EQ(Profiler::framesLogged(), 0);
    int errors = 0;
    for (const LogLine& l : logs) errors += l.type == LogType::Error;
    EXPECT_EQ(errors, 1);
}

}  // namespace
}  // namespace Testing

namespace Testing {
namespace {

TEST_F(ProfilerTest, TheFrameLoopIsSampledStageByStage) {
    Profiler::SetEnabled(true);
    std::set<ProfilerStage> seen;
    // Four frames span 0.067 s, room for three fixed steps, so a frame can go without one. The
    // stages are therefore gathered over all four instead of being expected in each.
    for (int i = 0; i < 4; ++i) {                // 1/60 s frames: a 0.02 s fixed step in most
        Step();
        const ProfilerFrame& f = Profiler::lastFrame();
        EXPECT_EQ(f.frame, Engine::Time::frameCount());
        for (int s = 0; s < f.sampleCount; ++s) seen.insert(f.samples[static_cast<size_t>(s)].stage);
    }
    for (ProfilerStage stage : {ProfilerStage::Input, ProfilerStage::FixedUpdate, ProfilerStage::Physics, ProfilerStage::Start,
                                ProfilerStage::Update, ProfilerStage::Coroutines, ProfilerStage::Invokes, ProfilerStage::Tweens,
                                ProfilerStage::Animators, ProfilerStage::LateUpdate, ProfilerStage::PostLateUpdate,
                                ProfilerStage::Render, ProfilerStage::EndOfFrame})
        EXPECT_TRUE(seen.contains(stage)) << ProfilerStageName(stage);
    EXPECT_EQ(Profiler::framesSampled(), 4);
}

}  // namespace
}  // namespace Testing
