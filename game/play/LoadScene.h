// The loading scene's component: on its first frame it starts loading the game scene (build
// index 1) in the background with activation held back; AllowSceneActivation lets it through.
#pragma once

#include "platform/core/AsyncOperation.h"
#include "platform/core/Behaviour.h"

#include <memory>

namespace Game {

class LoadScene : public Engine::Behaviour {
public:
    void AllowSceneActivation();                      // the held load may activate the game scene
    float progress() const { return op ? op->progress() : 0.f; }   // 0.9 while held, 1 when done
    bool isHeld() const { return op && !op->allowSceneActivation; }

protected:
    void Start() override;

private:
    std::shared_ptr<Engine::AsyncOperation> op;       // the pending background load
};

}  // namespace Game
