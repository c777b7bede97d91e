// The program as players and tools run it, headless: the built-in player through whole levels,
// the run report and level dump it writes, input scripts, the stored level and repeatability.
#include "tests/e2e/ProgramRun.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

using nlohmann::json;

namespace Testing {
namespace {

int Count(const json& list, int value) { return static_cast<int>(std::count(list.begin(), list.end(), value)); }
int Sounds(const json& level, const std::string& clip) { return level["sounds"].value(clip, 0); }

class GameRunTest : public ::testing::Test {
protected:
    // One run that must end well, and its report.
    json Play(const std::string& arguments, const std::string& report = "report.json") {
        const int code = run.Run("--headless " + arguments + " --report " + run.File(report));
        EXPECT_EQ(code, 0) << run.output;
        return json::parse(run.Read(report));
    }
    ProgramRun run;
};

TEST_F(GameRunTest, PerfectPlayerWinsEveryLevelWithCountersThatAgree) {
    const json report = Play("--autoplay=perfect --levels 10 --seed 7");
    EXPECT_EQ(report["seed"], 7);
    ASSERT_EQ(report["levels"].size(), 10u);
    int framesInLevels = 0;
    for (int i = 0; i < 10; ++i) {
        const json& l = report["levels"][static_cast<size_t>(i)];
        SCOPED_TRACE("level " + std::to_string(i + 1));
        const int platforms = i + 6;
        EXPECT_EQ(l["level"], i + 1);
        EXPECT_EQ(l["cubePlatforms"], platforms);
        EXPECT_TRUE(l["finished"]);
        EXPECT_TRUE(l["won"]);
        // Every platform reached in its perfect zone. The combo may break where the turning tip
        // sweeps across a platform further on before it reaches the next one.
        EXPECT_EQ(l["perfectCount"], platforms);
        EXPECT_EQ(l["goodCount"], 0);
        const int comb = l["maxCombCount"];
        EXPECT_GE(comb, 2);
        EXPECT_LE(comb, platforms - 1);
        EXPECT_EQ(l["herd"], platforms - 2);   // every animal saved
        EXPECT_EQ(l["result"], (json{{"topText", "SUCCESS"}, {"levelCount", "LEVEL " + std::to_string(i + 1)},
                                     {"comb", std::to_string(comb)}, {"good", "0"}, {"perfect", std::to_string(platforms)}}));
        // One rating sound per landing, the win's sound once, no miss.
        EXPECT_EQ(Sounds(l, "Sounds/perfect") + Sounds(l, "Sounds/comb"), platforms);
        EXPECT_EQ(Sounds(l, "Sounds/level"), 1);
        EXPECT_EQ(Sounds(l, "Sounds/peng"), 0);
        // A short buzz per landing (and per confetti burst), five long ones for the fireworks.
        EXPECT_EQ(Count(l["vibrations"], 5), 5);
        EXPECT_GE(Count(l["vibrations"], 3), platforms);
        EXPECT_NEAR(l["seconds"].get<double>(), l["frames"].get<double>() / 60.0, 1e-3);
        const json& frameMs = l["frameMs"];   // the level's own whole frames
        EXPECT_GT(frameMs["mean"].get<double>(), 0.0);
        EXPECT_LE(frameMs["mean"].get<double>(), frameMs["max"].get<double>());
        EXPECT_LE(frameMs["p99"].get<double>(), frameMs["max"].get<double>());
        EXPECT_LE(frameMs["max"].get<double>(), report["frameMs"]["max"].get<double>());
        framesInLevels += l["frames"].get<int>();
    }
    EXPECT_GE(report["frames"].get<int>(), framesInLevels);
    const json& cpu = report["frameCpuMs"];
    EXPECT_GT(cpu["median"].get<double>(), 0.0);
    EXPECT_LE(cpu["median"].get<double>(), cpu["p99"].get<double>());
    EXPECT_LE(cpu["p99"].get<double>(), cpu["max"].get<double>());
    const json& whole = report["frameMs"];   // the simulation and everything else of the frame
    EXPECT_GE(whole["median"].get<double>(), cpu["median"].get<double>());
    EXPECT_LE(whole["p99"].get<double>(), whole["max"].get<double>());
    for (const json* figures : {&cpu, &whole}) {
        EXPECT_GT((*figures)["mean"].get<double>(), 0.0);
        EXPECT_LE((*figures)["mean"].get<double>(), (*figures)["max"].get<double>());
    }
    EXPECT_FALSE(report.contains("frameWorkMs")) << "only a measuring run times the frames' own work";
    const json& heap = report["allocations"];   // the program counts its own
    EXPECT_LE(heap["perFrameMedian"].get<double>(), heap["perFrameMax"].get<double>());
    EXPECT_LE(heap["perFrameMax"].get<uint64_t>(), heap["total"].get<uint64_t>());
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)   // sanitizers keep their own operator new
    EXPECT_GT(heap["total"].get<uint64_t>(), 0u) << "a run of levels that allocates nothing: the counter is not linked";
#endif
}

// BH_MEASURE_FRAME_WORK=1 times each frame from its start to its end, the simulation within it.
TEST_F(GameRunTest, MeasuringRunTimesTheFramesOwnWork) {
    ::setenv("BH_MEASURE_FRAME_WORK", "1", 1);
    const json report = Play("--autoplay=perfect --levels 1 --seed 7");
    ::unsetenv("BH_MEASURE_FRAME_WORK");
    ASSERT_TRUE(report.contains("frameWorkMs")) << report.dump();
    const json& work = report["frameWorkMs"];
    EXPECT_GE(work["median"].get<double>(), report["frameCpuMs"]["median"].get<double>());
    EXPECT_GE(work["mean"].get<double>(), report["frameCpuMs"]["mean"].get<double>());
    EXPECT_LE(work["median"].get<double>(), work["p99"].get<double>());
    EXPECT_LE(work["p99"].get<double>(), work["max"].get<double>());
}

// A flawless run saves every animal of every level, the longest ones (43 animals) included: the
// animals of the last platforms, still waiting at the win, join the final walk.
struct Stretch { int from, to; };
class FlawlessRunTest : public GameRunTest, public ::testing::WithParamInterface<Stretch> {};

TEST_P(FlawlessRunTest, EveryLevelEndsWithTheWholeHerdSaved) {
    const Stretch s = GetParam();
    const int levels = s.to - s.from + 1;
    const json report = Play("--autoplay=perfect --seed 11 --level " + std::to_string(s.from) + " --levels " + std::to_string(levels));
    ASSERT_EQ(report["levels"].size(), static_cast<size_t>(levels));
    for (const json& l : report["levels"]) {
        SCOPED_TRACE("level " + l["level"].dump());
        EXPECT_TRUE(l["won"]);
        EXPECT_EQ(l["perfectCount"], l["cubePlatforms"]);
        EXPECT_EQ(l["herd"], l["cubePlatforms"].get<int>() - 2);
    }
}

INSTANTIATE_TEST_SUITE_P(Levels10To45, FlawlessRunTest, ::testing::Values(Stretch{10, 21}, Stretch{22, 33}, Stretch{34, 45}),
                         [](const auto& info) { return std::to_string(info.param.from) + "to" + std::to_string(info.param.to); });

// The impatient player takes a platform further on than the next wherever the turning tip offers
// one: every level it starts must still end, and soon. A landing that skipped a platform and left
// the next one under water would leave the tip nothing to reach, and the level would run on.
class ImpatientRunTest : public GameRunTest, public ::testing::WithParamInterface<Stretch> {};

TEST_P(ImpatientRunTest, EveryLevelEndsInBoundedTime) {
    const Stretch s = GetParam();
    const auto bound = [](int level) { return 6.0 * (std::min(level + 5, 45) + 1) + 30.0; };   // per platform, then the win
    double allowed = 0;
    for (int level = s.from; level <= s.to; ++level) allowed += bound(level);
    const int levels = s.to - s.from + 1;
    const json report = Play("--autoplay=first --seed 1 --level " + std::to_string(s.from) + " --levels " + std::to_string(levels) +
                             " --frames " + std::to_string(static_cast<int>(allowed * 60.0)));
    ASSERT_EQ(report["levels"].size(), static_cast<size_t>(levels));
    int expected = s.from, skipping = 0;
    for (const json& l : report["levels"]) {
        SCOPED_TRACE("level " + l["level"].dump());
        EXPECT_EQ(l["level"], expected);
        EXPECT_TRUE(l["finished"]) << "the level never ended";
        EXPECT_LE(l["seconds"].get<double>(), bound(expected));
        if (l["won"]) {
            ++expected;
            const int landings = l["perfectCount"].get<int>() + l["goodCount"].get<int>();
            EXPECT_LE(landings, l["cubePlatforms"].get<int>());
            if (landings < l["cubePlatforms"].get<int>()) ++skipping;
        }
    }
    EXPECT_GT(skipping, 0) << "no landing skipped a platform: the run shows nothing of the case";
}

INSTANTIATE_TEST_SUITE_P(Levels15To30, ImpatientRunTest,
                         ::testing::Values(Stretch{15, 18}, Stretch{19, 22}, Stretch{23, 26}, Stretch{27, 30}),
                         [](const auto& info) { return std::to_string(info.param.from) + "to" + std::to_string(info.param.to); });

TEST_F(GameRunTest, MissAtThreeFailsLevelOneAtTheThirdTap) {
    const json report = Play("--autoplay=miss-at=3 --levels 1 --seed 3");
    ASSERT_EQ(report["levels"].size(), 1u);
    const json& l = report["levels"][0];
    EXPECT_EQ(l["level"], 1);
    EXPECT_TRUE(l["finished"]);
    EXPECT_FALSE(l["won"]);
    EXPECT_EQ(l["perfectCount"], 2);
    EXPECT_EQ(l["goodCount"], 0);
    EXPECT_EQ(Sounds(l, "Sounds/peng"), 1);
    EXPECT_EQ(Sounds(l, "Sounds/level"), 0);
    EXPECT_EQ(l["vibrations"], (json{3, 3, 5})) << "two landings, then the failure";
    EXPECT_EQ(l["result"]["topText"], "FAIL");
    EXPECT_EQ(l["result"]["perfect"], "2");
}

TEST_F(GameRunTest, TheNextLevelIsStoredAndARetryKeepsIt) {
    struct Case {
        const char* arguments;
        int level;
        bool won;
    } cases[] = {
        {"--autoplay=perfect --levels 1", 1, true},    // next: level 2 is stored at the press
        {"--autoplay=miss-at=1 --levels 1", 2, false},
        {"--autoplay=miss-at=1 --levels 1", 2, false},  // the retry kept it
        {"--level 5 --autoplay=miss-at=1 --levels 1", 5, false},
        {"--autoplay=miss-at=1 --levels 1", 5, false},  // --level stored it as the game does
    };
    for (const Case& c : cases) {
        const json report = Play(c.arguments);
        ASSERT_EQ(report["levels"].size(), 1u) << c.arguments;
        EXPECT_EQ(report["levels"][0]["level"], c.level) << c.arguments;
        EXPECT_EQ(report["levels"][0]["won"], c.won) << c.arguments;
    }
}

TEST_F(GameRunTest, DumpOfLevelOneHoldsSixPlatformsAndFourAnimals) {
    ASSERT_EQ(run.Run("--headless --frames 120 --seed 5 --dump-level " + run.File("dump.json")), 0) << run.output;
    const json dump = json::parse(run.Read("dump.json"));
    ASSERT_EQ(dump["levels"].size(), 1u);
    const json& level = dump["levels"][0];
    EXPECT_EQ(level["level"], 1);
    const json& platforms = level["platforms"];
    ASSERT_EQ(platforms.size(), 6u);
    EXPECT_EQ(platforms[0]["position"], (json{0.0, -5.0, -38.0}));
    EXPECT_EQ(platforms[0]["scale"], (json{8.0, 2.0, 8.0}));
    for (size_t i = 0; i < platforms.size(); ++i) {
        const json& p = platforms[i];
        SCOPED_TRACE("platform " + std::to_string(i));
        EXPECT_EQ(p["animal"], i != 0 && i != 5) << "no animal on the first or the last cube platform";
        EXPECT_NEAR(p["euler"][1].get<double>(), 45.0, 1e-3);
        EXPECT_GE(p["plants"], 0);
        EXPECT_LE(p["plants"], 2);
        if (i > 0) {
            const double w = p["scale"][0];
            EXPECT_TRUE(w == 5 || w == 6 || w == 7) << w;
            EXPECT_GT(p["position"][2].get<double>(), platforms[i - 1]["position"][2].get<double>()) << "the path runs forward";
        }
    }
    for (const json& rock : level["rocks"]) EXPECT_EQ(rock[1], -0.5);
    EXPECT_LE(level["rocks"].size(), 5u);
    const json& last = platforms[5]["position"];
    EXPECT_NEAR(level["success"][0].get<double>(), last[0].get<double>(), 1e-3);
    EXPECT_NEAR(level["success"][1].get<double>(), -0.6, 1e-3);
    EXPECT_NEAR(level["success"][2].get<double>(), last[2].get<double>() + 12.0, 1e-3);
}

TEST_F(GameRunTest, ScriptClicksTheStartButtonAndTaps) {
    run.Write("start.txt", "# the start button once the title shows, then one tap\n2.5 click interfacePanel/topBtn\n\n4.0 tap\n");
    const json report = Play("--script " + run.File("start.txt") + " --seed 1");
    ASSERT_EQ(report["levels"].size(), 1u);
    const json& l = report["levels"][0];
    EXPECT_EQ(Sounds(l, "Sounds/click"), 1) << "the start button";
    ASSERT_EQ(l["vibrations"].size(), 1u) << "one tap, judged";
    const int verdict = l["vibrations"][0];
    if (verdict == 3) EXPECT_EQ(l["perfectCount"].get<int>() + l["goodCount"].get<int>(), 1) << "a landing";
    else EXPECT_EQ(Sounds(l, "Sounds/peng"), 1) << "a miss";
    EXPECT_GE(report["gameSeconds"].get<double>(), 4.0 + 2.0) << "the run waits past the script's last line";
}

// Keys A (a tap) and C (the level emptied, so the tap after it misses) are for development only.
TEST_F(GameRunTest, TheDevelopmentKeysWorkOnlyWithDev) {
    run.Write("keys.txt", "2.5 click interfacePanel/topBtn\n4.0 key c\n4.5 key a\n");
    struct Case {
        const char* option;
        int misses;
    } cases[] = {{"", 0}, {"--dev", 1}};
    for (const Case& c : cases) {
        const json report = Play("--script " + run.File("keys.txt") + " --seed 1 " + c.option);
        ASSERT_EQ(report["levels"].size(), 1u) << c.option;
        const json& l = report["levels"][0];
        EXPECT_EQ(Sounds(l, "Sounds/peng"), c.misses) << c.option;
        EXPECT_EQ(l["vibrations"].size(), static_cast<size_t>(c.misses)) << c.option;
        EXPECT_EQ(l["perfectCount"].get<int>() + l["goodCount"].get<int>(), 0) << c.option;
    }
}

// The ad SDK's callback lines (an interstitial shows between the levels) and the stand-ins' notes
// are for developers: a player's terminal shows none of them, --dev shows them all.
TEST_F(GameRunTest, OnlyADevelopmentRunPrintsTheDevelopersLogLines) {
    for (const bool dev : {false, true}) {
        Play(std::string("--autoplay=perfect --levels 2 --seed 5") + (dev ? " --dev" : ""));
        for (const char* line : {"[Log] ", "sssssssssssssssssssssssssssssssssShow", "Developer Develop callback SDK initSuccess"})
            EXPECT_EQ(run.output.find(line) != std::string::npos, dev) << line << (dev ? " missing with --dev" : " printed") << "\n"
                                                                      << run.output;
    }
}

TEST_F(GameRunTest, BadScriptsAndModesAreRefusedBeforeTheRun) {
    struct Case {
        const char* script;
        const char* arguments;
        const char* says;
    } cases[] = {
        {"1 jump\n", "", "bad.txt:1: unknown action \"jump\""},
        {"# fine\nsoon tap\n", "", "bad.txt:2: expected a time in seconds first"},
        {"1 key nosuchkey\n", "", "bad.txt:1: unknown key \"nosuchkey\""},
        {"1 gui\n", "", "bad.txt:1: expected the control's text after gui"},
        {"", "--autoplay=sometimes", "--autoplay: unknown mode \"sometimes\""},
        {"", "--autoplay=miss-at=0", "--autoplay=miss-at=K: expected a tap number K of 1 or more"},
        {"", "--levels 2", "--levels: only with --autoplay"},
    };
    for (const Case& c : cases) {
        run.Write("bad.txt", c.script);
        const int code = run.Run(std::string("--headless --frames 5 --script ") + run.File("bad.txt") + " " + c.arguments);
        EXPECT_NE(code, 0) << c.script << c.arguments;
        EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
    }
}

TEST_F(GameRunTest, F1ShowsTheOverlayWhoseTabsScriptsClick) {
    // Before F1 the overlay's toggle is not there; after it, its tabs open pages by their text.
    run.Write("overlay.txt", "0.2 gui >\n0.4 key f1\n0.6 gui >\n0.9 gui Stats\n1.2 gui Stats\n1.5 key f1\n1.8 gui >\n");
    ASSERT_EQ(run.Run("--headless --frames 150 --script " + run.File("overlay.txt")), 0) << run.output;
    const auto skipped = [&](const std::string& line) {
        return run.output.find("overlay.txt:" + line + ": no GUI control shows") != std::string::npos;
    };
    EXPECT_TRUE(skipped("1"));                   // hidden at start
    EXPECT_FALSE(skipped("3"));
    EXPECT_FALSE(skipped("4"));
    EXPECT_FALSE(skipped("5"));
    EXPECT_TRUE(skipped("7"));                   // hidden again
}

TEST_F(GameRunTest, TheSameSeedGivesTheSameRun) {
    // Each run in a data folder of its own, so both start from the same stored level.
    const auto once = [](const std::string& seed) {
        ProgramRun fresh;
        const int code = fresh.Run("--headless --autoplay=random --levels 3 --seed " + seed + " --report " + fresh.File("r.json") +
                                   " --dump-level " + fresh.File("d.json"));
        EXPECT_EQ(code, 0) << fresh.output;
        json report = json::parse(fresh.Read("r.json"));
        for (const char* measured : {"frameCpuMs", "frameMs", "allocations"}) report.erase(measured);   // figures of this machine
        for (json& level : report["levels"]) level.erase("frameMs");
        return json{{"report", report}, {"dump", json::parse(fresh.Read("d.json"))}};
    };
    const json first = once("11");
    EXPECT_EQ(first["report"]["levels"].size(), 3u);
    EXPECT_EQ(once("11"), first);
    EXPECT_NE(once("12")["dump"], first["dump"]) << "the seed decides the layout";
}

}  // namespace
}  // namespace Testing
