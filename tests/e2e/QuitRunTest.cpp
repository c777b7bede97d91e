// SIGTERM in the middle of a headless run (a bot's, a script's): the run ends at once and cleanly.
#include "tests/e2e/QuitRun.h"

namespace Testing {
namespace {

TEST(QuitRunTest, SigtermDuringHeadlessPlayEndsTheRunAtOnceWithEverythingKept) {
    ProgramRun run;
    // From level 3, so a finished level has been stored before the signal comes.
    const QuitRun q = TerminateDuringPlay(run, "--headless --level 3 --levels 100");
    ExpectAPromptCleanQuit(q);
}

}  // namespace
}  // namespace Testing
