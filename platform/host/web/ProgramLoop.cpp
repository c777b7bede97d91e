// The page's frame loop: one frame per animation frame of the browser (which stops sending them
// while the page is hidden). main returns as soon as the loop is set up; the program stays on the
// heap after its last frame, so what it reports can still be read, until the page closes.
#include "platform/host/ProgramLoop.h"

#include <emscripten/emscripten.h>

#include <cstdio>
#include <exception>

namespace Engine {

namespace {

void Ended(int status) {
    EM_ASM({ if (Module.onProgramEnd) Module.onProgramEnd($0); }, status);
}

// Frames stepped so far, for the page (its report of when input arrived, the tests' timing).
void Stepped(int frames) {
    EM_ASM({
        Module.frames = $0;
        if ($0 == 1 && Module.onFirstFrame) Module.onFirstFrame();
    }, frames);
}

void OneFrame(void* data) {
    static int frames = 0;
    auto* program = static_cast<ProgramLoop*>(data);
    try {
        if (program->Frame()) {
            Stepped(++frames);
            return;
        }
        emscripten_cancel_main_loop();
        Ended(program->Finish());
    } catch (const std::exception& e) {
        emscripten_cancel_main_loop();
        std::fprintf(stderr, "bridgeherd: %s\n", e.what());
        Ended(1);
    }
}

}  // namespace

int RunProgramLoop(std::unique_ptr<ProgramLoop> program) {
    EM_ASM({ Module.running = true; });
    emscripten_set_main_loop_arg(&OneFrame, program.release(), 0, 0);
    return 0;
}

}  // namespace Engine
