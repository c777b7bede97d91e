// SIGTERM in the middle of play with real rendering, as a desktop session ends the game's window:
// the window system's quit event ends the run at once and cleanly.
#include "tests/e2e/QuitRun.h"

namespace Testing {
namespace {

TEST(QuitOffscreenTest, SigtermDuringPlayEndsTheGameAtOnceWithEverythingKept) {
    ProgramRun run;
    const QuitRun q = TerminateDuringPlay(run, "--offscreen --level 3 --levels 100");
    ExpectAPromptCleanQuit(q);
}

}  // namespace
}  // namespace Testing
