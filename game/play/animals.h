// One animal: waiting on its platform, then walking in the herd from path point to path point,
// thrown into the water when the level fails, or walking to its spot on the success platform.
#pragma once

#include "framework/core/RingQueue.h"
#include "game/play/posPath.h"
#include "platform/core/Behaviour.h"
#include "platform/tween/Tween.h"

#include <vector>

namespace Engine {
class Animator;
class Rigidbody;
}  // namespace Engine

namespace Game {

class animals : public Engine::Behaviour {
public:
    static constexpr float kSecondsPerUnit = 0.04f;   // walking pace: 25 units a second
    // --- On a platform ------------------------------------------------------------------------
    void Init(Engine::Transform* parent, Engine::Vector3 pos);   // a random variant, standing still at local pos
    void OnPlayPreAnimation();                                    // "Jump": greets the arriving player
    void OnSetPathPos(posPath* point) { preEnterPosPath = point; }   // where it may join the herd
    posPath* OnGetPreEnterPosPath() const { return preEnterPosPath; }

    // --- Walking -------------------------------------------------------------------------------
    // Queues a world point (path index posIndex) and starts walking after `delay` seconds unless
    // a walk already runs. isSuccess: the last point of the final walk.
    void OnAddPosPathAndMove(Engine::Vector3 posPath, int posIndex, float delay, bool isSuccess);
    int OnGetPathIndex() const { return atPosIndex; }
    int OnGetPathCount() const { return static_cast<int>(posPathsQueue.Size()); }
    Engine::Delegate<void()> successAndEnd;    // called when the final walk ends
    // Calls `then` once, when the animal arrives at a queued point with `count` points still to walk.
    void OnPointsLeft(int count, Engine::Delegate<void()> then);

    // --- Thrown off ----------------------------------------------------------------------------
    void OnRandomForce(float delay);

    int variant() const { return myIndex; }

protected:
    void Update() override;                    // turns toward targetLook

private:
    void Walk();
    void Arrived();
    void SetIdle();
    void SetTrigger(const char* name);

    Engine::Ref<Engine::Transform> myTransform;
    std::vector<Engine::Ref<Engine::GameObject>> gameObjects;   // the 22 variants, in child order
    Engine::Ref<Engine::Rigidbody> myRigidbody;
    Engine::Vector3 targetLook{0.f};           // the point to face; zero: none
    static constexpr size_t kPathQueueReserve = 256;             // points a walk queues, the win walk of level 45 included
    Framework::RingQueue<Engine::Vector3> posPathsQueue;         // points still to walk to
    bool isInQueue = false;                    // a walk is scheduled or under way
    Engine::Ref<Engine::Animator> myAnimator;  // of the active variant
    int myIndex = 0;
    Engine::Tween moveTween;
    bool isStop = true;                        // walking suspended
    bool isSuccess = false;
    posPath* preEnterPosPath = nullptr;        // a record of the game manager's path; lives as long as it
    posPath* enterPosPathResultPos = nullptr;  // not used by any operation
    int atPosIndex = 0;                        // path index of the last point queued
    uint32_t m_Run = 0;                        // advances at every Init: older delayed walks are void
    int m_PointsLeft = 0;                      // OnPointsLeft's count, while m_OnPointsLeft is set
    Engine::Delegate<void()> m_OnPointsLeft;
};

}  // namespace Game
