// The program's frame loop, as the platform runs it. On the desktop RunProgramLoop steps frames
// until the program says its run is over and returns the exit status. In the browser the page owns
// the loop: RunProgramLoop returns at once, the program steps one frame per animation frame, and
// it lives on (its report still readable) after its last frame, for as long as the page.
//
//   class Game : public Engine::ProgramLoop { bool Frame() override; int Finish() override; };
//   return Engine::RunProgramLoop(std::make_unique<Game>(...));
#pragma once

#include <memory>

namespace Engine {

class ProgramLoop {
public:
    virtual ~ProgramLoop() = default;
    virtual bool Frame() = 0;    // steps one frame if the run goes on; false once it is over
    virtual int Finish() = 0;    // after the last frame: the exit status
};

int RunProgramLoop(std::unique_ptr<ProgramLoop> program);

}  // namespace Engine
