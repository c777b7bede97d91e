/*
 * Steps the program until Frame returns false, then returns Finish's status.
 */
#include "platform/host/ProgramLoop.h"

namespace Engine {

int RunProgramLoop(std::unique_ptr<ProgramLoop> program) {
    while (program->Frame()) {
    }
    return program->Finish();
}

}  // namespace Engine
