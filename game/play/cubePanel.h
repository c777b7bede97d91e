// A platform of the level. Laid out sunk below the water, it rises when the player comes near and
// then bobs and rocks gently until the pool takes it back. It remembers the animal waiting on it;
// its capsule collider is what the red bridge's tip detects.
#pragma once

#include "platform/core/Behaviour.h"
#include "platform/tween/Tween.h"

#include <vector>

namespace Engine {
class CapsuleCollider;
}

namespace Game {

class animals;

class cubePanel : public Engine::Behaviour {
public:
    // --- Life in a level --------------------------------------------------------------------
    virtual void Init();                       // reset for reuse: still, at height -5, collider on
    void OnMoveUp();                           // rise to preOffestY over 0.5 s, then idle
    void OnCloseCollide();                     // the bridge's tip no longer detects it

    // --- The waiting animal -------------------------------------------------------------------
    void OnAddAnimals(animals* animal);
    animals* OnGetMyAnimals() const;           // null when none waits here

protected:
    Engine::Ref<Engine::Transform> myTransform;
    std::vector<Engine::Tween> tweeners;       // the rise and the idle motion started here
    Engine::Ref<Engine::CapsuleCollider> myCapsuleCollider;
    Engine::Ref<animals> myAnimals;
    float preOffestY = -0.6f;                  // the height of a risen platform

private:
    void StartIdle();
};

}  // namespace Game
