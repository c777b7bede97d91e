// The program against hostile surroundings: stored levels out of range, command lines it must
// refuse before the run, a data folder it cannot write, and two instances sharing one folder.
#include "tests/e2e/ProgramRun.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

using nlohmann::json;
namespace fs = std::filesystem;

namespace Testing {
namespace {

// The search resumes one character past each match, so overlapping matches count too: "aa" is
// found twice in "aaa". The tests compare the result with 1, which fails both when a message is
// missing and when it is repeated.
size_t Count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// A missing file reads as empty text, which the parser rejects by throwing, and at() throws for a
// missing key. A run that stored nothing therefore fails its test rather than yielding some level.
int StoredLevel(const ProgramRun& run) { return json::parse(run.Read("data/prefs.json")).at("atLevel").get<int>(); }

// Each case gets its own ProgramRun, because the win stores level 2 and a shared folder would
// carry that into the next case.
TEST(HostileRunTest, AStoredLevelOutOfRangeStartsAtLevelOneWithOneWarning) {
    struct Case {
        const char* stored;
        const char* says;
    } cases[] = {
        {"-5", "The stored level -5 is outside 1 to 1000000; play starts at level 1."},
        {"0", "The stored level 0 is outside 1 to 1000000; play starts at level 1."},
        {"2147483647", "The stored level 2147483647 is outside 1 to 1000000; play starts at level 1."},
        {"\"7\"", "Preference \"atLevel\" holds a string, not an integer; it reads as absent."},
    };
    for (const Case& c : cases) {
        ProgramRun run;
        // The stored value is pasted in as raw JSON, so the case with its own quotes becomes a
        // string while the others stay numbers. The second key is there to show that saving the
        // level later does not drop unrelated values.
        run.Write("data/prefs.json", std::string("{\"atLevel\": ") + c.stored + ", \"isOpenSound\": 0}");
        ASSERT_EQ(run.Run("--headless --autoplay=perfect --levels 1 --report " + run.File("r.json")), 0) << run.output;
        EXPECT_EQ(Count(run.output, c.says), 1u) << c.stored << "\n" << run.output;
        const json report = json::parse(run.Read("r.json"));
        ASSERT_EQ(report["levels"].size(), 1u) << c.stored;
        EXPECT_EQ(report["levels"][0]["level"], 1) << c.stored;
        EXPECT_EQ(StoredLevel(run), 2) << c.stored << ": the win is stored";
        EXPECT_EQ(json::parse(run.Read("data/prefs.json")).at("isOpenSound"), 0) << "the other values stay";
    }
}

TEST(HostileRunTest, TheLastLevelRepeatsRatherThanOverflow) {
    ProgramRun run;
    // Winning level 1000000 would normally store 1000001, which is past the accepted range and
    // would send the next start back to level 1. The stored level has to stay at the top instead.
    ASSERT_EQ(run.Run("--headless --level 1000000 --autoplay=perfect --levels 1"), 0) << run.output;
    EXPECT_EQ(StoredLevel(run), 1000000);
}

// All cases share one folder, so a preferences file written by any of them would fail the check in
// that case and in the ones after it.
TEST(HostileRunTest, BadCommandLinesAreRefusedBeforeTheRun) {
    ProgramRun run;
    fs::create_directories(run.File("folder"));
    run.Write("nan.txt", "nan tap\n");
    run.Write("huge.txt", "1 tap\n1e30 tap\n");
    run.Write("inf.txt", "inf tap\n");
    run.Write("long.txt", "1 tap\n");
    // This makes 16777217 bytes, one more than 16 MiB. The first line is a valid script line, so
    // the size is what the expected message has to name.
    fs::resize_file(run.File("long.txt"), (16 << 20) + 1);   // the rest reads as zeros
    // The test never creates this folder, so an output path below it cannot be opened for writing.
    const std::string missing = run.File("no/such/folder/");
    struct Case {
        std::string arguments;
        std::string says;
    } cases[] = {
        {"--headless --level 2147483647", "--level: expected a level from 1 to 1000000, got 2147483647"},
        {"--headless --level 0", "--level: expected a level from 1 to 1000000, got 0"},
        {"--headless --frames -5", "--frames: expected a frame count from 1 to 2147483647, got -5"},
        {"--headless=yes", "--headless: takes no value, got \"yes\""},
        {"--headless --script " + run.File("folder"), "is a folder, not a script"},
        {"--headless --script " + run.File("nan.txt"), "nan.txt:1: expected a time in seconds first (0 to 86400)"},
        {"--headless --script " + run.File("inf.txt"), "inf.txt:1: expected a time in seconds first (0 to 86400)"},
        {"--headless --script " + run.File("huge.txt"), "huge.txt:2: expected a time in seconds first (0 to 86400)"},
        {"--headless --script /dev/null", "--script: \"/dev/null\" is no regular file (a device or a pipe); a script is a text file"},
        {"--headless --script " + run.File("long.txt"), "long.txt\" is larger than 16 MiB; a script is read whole"},
        {"--headless --report " + missing + "r.json", "--report: cannot write \"" + missing + "r.json\""},
        {"--headless --dump-level " + run.File("folder"), "--dump-level: cannot write \"" + run.File("folder") + "\""},
        {"--offscreen --screenshot " + missing + "x.png", "--screenshot: cannot write \"" + missing + "x.png\""},
    };
    for (const Case& c : cases) {
        // The trailing frame count keeps the run short should the program accept the arguments. In
        // the case that passes -5, a valid count follows the bad one, and the bad one must still
        // be refused.
        EXPECT_NE(run.Run(c.arguments + " --frames 5"), 0) << c.arguments;
        EXPECT_EQ(Count(run.output, c.says), 1u) << c.arguments << "\n" << run.output;
        EXPECT_EQ(run.output.find("bridgeherd: ran"), std::string::npos) << c.arguments << ": nothing ran";
        EXPECT_FALSE(fs::exists(run.File("data/prefs.json"))) << c.arguments << ": nothing stored";
    }
}

TEST(HostileRunTest, ADataFolderThatCannotBeWrittenStillPlaysAndSaysSoOnce) {
    // A file where the folder should be (binding even for root); and, where permissions bind, a
    // folder without write permission.
    ProgramRun run;
    // A regular file cannot have children, so creating file/data fails whatever the user's rights
    // are.
    run.Write("file", "in the way");
    std::vector<std::string> folders = {run.File("file/data")};
    // Root bypasses permission bits and could write to the locked folder, so that case is added
    // for other users only.
    if (::geteuid() != 0) {
        fs::create_directories(run.File("locked"));
        fs::permissions(run.File("locked"), fs::perms::owner_read | fs::perms::owner_exec);
        folders.push_back(run.File("locked"));
    }
    for (const std::string& folder : folders) {
        // Command() already passes the run's own data folder, and this later --data-dir has to
        // override it. If it did not, the writes would succeed and the two messages expected below
        // would be absent. Two levels give the program more than one win to store, yet each
        // message may appear once.
        const int code = run.Run("--headless --autoplay=perfect --levels 2 --data-dir " + folder + " --report " + run.File("r.json"));
        EXPECT_EQ(code, 0) << folder << "\n" << run.output;
        EXPECT_EQ(json::parse(run.Read("r.json"))["levels"].size(), 2u) << folder << ": both levels played";
        EXPECT_EQ(Count(run.output, "Preferences could not be saved"), 1u) << run.output;
        EXPECT_EQ(Count(run.output, "The log file cannot be kept"), 1u) << run.output;
        EXPECT_EQ(run.output.find("bridgeherd: filesystem error"), std::string::npos) << run.output;
    }
    // Write permission comes back before the destructor removes the tree, since deleting anything
    // inside the folder needs it.
    if (::geteuid() != 0) fs::permissions(run.File("locked"), fs::perms::owner_all);
}

TEST(HostileRunTest, TwoInstancesOnOneDataFolderNeverLoseAWrite) {
    // Both play at once and store each win; each write lands whole and the last one wins.
    ProgramRun run;
    const auto start = [&](const std::string& report) {
        return Testing::StartCommand(run.Command("--headless --autoplay=perfect --levels 3 --report " + run.File(report)));
    };
    // Both are started before either is waited for, so that their runs can overlap.
    FILE* first = start("a.json");
    FILE* second = start("b.json");
    ASSERT_TRUE(first && second);
    for (FILE* p : {first, second}) {
        const Testing::CommandResult r = Testing::FinishCommand(p);
        EXPECT_EQ(r.exitCode, 0) << r.output;
        EXPECT_EQ(r.output.find("could not be saved"), std::string::npos) << r.output;
        EXPECT_EQ(r.output.find("unusable"), std::string::npos) << r.output;
    }
    // Each stores the level after each win; which one starts or ends first is up to the machine.
    std::vector<int> lastStored;
    for (const char* report : {"a.json", "b.json"}) {
        const json levels = json::parse(run.Read(report))["levels"];
        ASSERT_EQ(levels.size(), 3u) << report;
        // A win stores the following level. An instance that starts from an empty folder plays 1,
        // 2 and 3 and ends by storing 4; one that starts after the other has stored 2 plays 2, 3
        // and 4 and ends with 5.
        lastStored.push_back(levels[2]["level"].get<int>() + 1);
    }
    const int stored = StoredLevel(run);
    EXPECT_TRUE(stored == lastStored[0] || stored == lastStored[1]) << stored << ": the file holds a last write whole";
    // Once both have ended, no temporary file may remain in the shared folder.
    for (const auto& entry : fs::directory_iterator(run.File("data")))
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
}

TEST(HostileRunTest, OutputsThatAreNoRegularFileStayAndAFailedWriteFailsTheRun) {
    ProgramRun run;
    // A pipe gets every report written into it and is still a pipe afterwards.
    DrainedPipe pipe(run.File("report.pipe"));
    EXPECT_EQ(run.Run("--headless --autoplay=perfect --levels 1 --report " + pipe.path()), 0) << run.output;
    // Finish() comes after the program has exited, because the reader stops at the first empty
    // read once it is told to.
    EXPECT_NE(pipe.Finish().find("\"levels\""), std::string::npos);
    // Replaced by a file, it would mean that the cases below replace the device /dev/full.
    ASSERT_TRUE(fs::is_fifo(pipe.path()));

    const std::string report = run.File("r.json");
    struct Case {
        // The program inherits the ignored XFSZ signal, so a write past the file size limit
        // returns an error it can report, rather than the signal killing it.
        std::string limits;      // of the shell that starts the program
        std::string arguments;
        std::string says;
    } cases[] = {
        {"", "--headless --frames 5 --report /dev/full", "bridgeherd: cannot write \"/dev/full\": No space left on device"},
        {"", "--headless --frames 5 --dump-level /dev/full", "bridgeherd: cannot write \"/dev/full\": No space left on device"},
        // Past the file size limit half-way through the run: a write from inside a frame.
        {"trap '' XFSZ; ulimit -f 4; ", "--headless --autoplay=perfect --levels 5 --report " + report,
         "bridgeherd: cannot write \"" + report + "\": File too large"},
    };
    for (const Case& c : cases) {
        // The expected message depends on the real device, so these cases are skipped on systems
        // without it.
        if (c.arguments.find("/dev/full") != std::string::npos && !fs::is_character_file("/dev/full")) continue;
        // Run() has no place for shell text ahead of the command, so the line is put together here
        // and the limits apply to the shell that starts the program.
        const CommandResult r = RunCommand(c.limits + run.Command(c.arguments));
        // Exactly 1 is required, so that a death by signal does not pass for a reported failure.
        EXPECT_EQ(r.exitCode, 1) << c.arguments << "\n" << r.output;
        EXPECT_EQ(Count(r.output, c.says), 1u) << c.arguments << "\n" << r.output;
        EXPECT_EQ(r.output.find("bridgeherd: ran"), std::string::npos) << c.arguments << ": no success claimed";
    }
    EXPECT_TRUE(fs::is_character_file("/dev/full") || !fs::exists("/dev/full"));
}

TEST(HostileRunTest, AReportToStandardOutputGoesWhereItsOtherOutputGoes) {
    ProgramRun run;
    const std::string log = run.File("runs.log");
    run.Write("runs.log", "an earlier run\n");
    // Appending comes first, while the earlier line is still in the log; the second redirection
    // then truncates the file.
    for (const std::string redirect : {" >> ", " > "}) {
        // Command() ends in 2>&1 and the redirection follows it, so the shell sends only standard
        // output to the log. Errors still go to the captured output.
        const CommandResult r = RunCommand(run.Command("--headless --frames 5 --report /dev/stdout") + redirect + log);
        ASSERT_EQ(r.exitCode, 0) << redirect << r.output;
        const std::string text = run.Read("runs.log");
        const std::string start = redirect == " >> " ? "an earlier run\n{" : "{";
        EXPECT_EQ(text.compare(0, start.size(), start), 0) << redirect << ": what was there is kept, the report follows\n" << text;
        // The reports one after the other, as a pipe gets them, then the program's last line.
        const size_t seed = text.rfind("\"seed\"");
        ASSERT_NE(seed, std::string::npos) << text;
        // Equal counts mean that no report in the log lacks one of the two keys.
        EXPECT_EQ(Count(text, "\"seed\""), Count(text, "\"allocations\"")) << text;
        // Searching from the last seed ties the closing brace to the final report, and the
        // program's own line must follow it directly.
        EXPECT_NE(text.find("\n}\nbridgeherd: ran 5 frames headless", seed), std::string::npos) << text;
    }
}

TEST(HostileRunTest, OutputsLeaveTheFilesBesideThemAlone) {
    ProgramRun run;
    // These are the output names with .part added, names a program might choose for its own
    // half-written files. Their content must survive the run.
    for (const char* beside : {"r.json.part", "level.json.part", "shot.png.part"}) run.Write(beside, "mine\n");
    EXPECT_EQ(run.Run("--offscreen --frames 3 --report " + run.File("r.json") + " --dump-level " + run.File("level.json") +
                      " --screenshot " + run.File("shot.png")),
              0)
        << run.output;
    for (const char* beside : {"r.json.part", "level.json.part", "shot.png.part"}) EXPECT_EQ(run.Read(beside), "mine\n") << beside;
    // Without a written output, the untouched neighbours would prove nothing.
    EXPECT_TRUE(fs::exists(run.File("shot.png")));
}

}  // namespace
}  // namespace Testing
