// A bridge: the red one that turns without stop around its pivot until the tap, or a laid-down
// one left where the red one stood. Its deck (child 0) runs along local x from 0.5 to length + 0.5;
// the child "tail" marks the tip, whose trigger contacts keep the game manager's hit flags.
#pragma once

#include "platform/core/Behaviour.h"
#include "platform/tween/Tween.h"

#include <vector>

namespace Engine {
class MeshRenderer;
class Rigidbody;
}  // namespace Engine

namespace Game {

class Bridge : public Engine::Behaviour {
public:
    bool isRed = false;                        // set by the template: the turning kind

    // --- Use ---------------------------------------------------------------------------------
    // rotateDir -1 or +1: a red bridge turning that way at 144 degrees per second; 0: laid down.
    void Init(float length, int rotateDir);
    void OnRandomForce();                      // the failed level throws the red bridge off

    float myLength = 0.f;                      // deck length of the last Init
    Engine::Transform* tail() const { return tailTransform.Get(); }

protected:
    void Awake() override;
    void OnTriggerEnter(Engine::Collider* other) override;
    void OnTriggerExit(Engine::Collider* other) override;

private:
    Engine::Ref<Engine::Transform> myTransform;
    Engine::Ref<Engine::Transform> tailTransform;
    Engine::Tween tweener;                     // the endless turn of a red bridge
    std::vector<Engine::Ref<Engine::MeshRenderer>> sizedy;   // under "0/sizedy"; nothing else uses them
    bool m_SizedyCollected = false;
    void CollectSizedy();
    Engine::Ref<Engine::Rigidbody> myRigidbody;
};

}  // namespace Game
