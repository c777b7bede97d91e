// Runs an AnimatorController on its object: plays the current state's clip on the object and its
// children, takes transitions on triggers and exit times, and cross-fades between states.
// Updated once a frame in FrameStage::Animators (after tweens, before LateUpdate).
//
//   animator->SetTrigger("Jump");                  // taken by the next frame's animator stage
//   if (animator->GetCurrentAnimatorStateInfo().IsName("Idle")) ...
//
// Enabling the animator (or activating its object) starts it over in the default state with no
// trigger set. A trigger stays set until a transition uses it or ResetTrigger clears it.
#pragma once

#include "platform/animation/AnimatorController.h"
#include "platform/core/Component.h"

#include <memory>
#include <string_view>
#include <vector>

namespace Engine {

struct AnimatorStateInfo {
    std::string_view name;         // empty when no controller runs
    int index = -1;                // in the controller's states
    float normalizedTime = 0.f;    // plays of the clip so far: 2.5 is half-way through the third
    float length = 0.f;            // seconds of the clip, at speed 1
    bool loop = false;
    bool IsName(std::string_view n) const { return !name.empty() && name == n; }
};

class Animator : public Component {
public:
    Animator() = default;
    ~Animator() override;

    // --- Settings (serialized) -----------------------------------------------------------------
    std::shared_ptr<AnimatorController> controller;
    float speed = 1.f;
    bool unscaledTime = false;     // play on unscaled time (menus under a paused game)

    // --- Triggers --------------------------------------------------------------------------
    void SetTrigger(std::string_view name);      // a warning if the controller has no such trigger
    void ResetTrigger(std::string_view name);
    bool IsTriggerSet(std::string_view name) const;

    // --- States ----------------------------------------------------------------------------
    void Play(std::string_view state, float normalizedTime = 0.f);   // at once, no cross-fade
    void CrossFade(std::string_view state, float seconds);
    AnimatorStateInfo GetCurrentAnimatorStateInfo() const;
    AnimatorStateInfo GetNextAnimatorStateInfo() const;               // the state faded to, if any
    bool IsInTransition() const { return m_Next >= 0; }
    bool HasState(std::string_view state) const;

    // --- Stepping --------------------------------------------------------------------------
    void Update(float deltaTime);                // the frame stage calls this; the pose is applied at once
    void Rebind();                               // after children were added, removed or renamed

    // Room for the controller's tables, so binding on enable allocates nothing: for pooled objects
    // whose animators first wake long after they were made (an inactive variant a level picks).
    void ReserveTables();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class AnimationSystem;
    bool Bound();                                // binds a new controller; false if none
    void Enter(int state, float time);
    void Fade(int state, float seconds);
    void TakeTransition();
    float Normalized(int state, float time) const;
    void Pose();
    AnimatorStateInfo InfoOf(int state, float time) const;

    const AnimatorController* m_Bound = nullptr; // the controller the tables below were made for
    std::vector<size_t> m_FirstTarget;           // per state: its first entry in m_Targets
    std::vector<Ref<Transform>> m_Targets;       // per state and curve, the transform it moves
    std::vector<Transform*> m_Scratch;           // sized for the largest clip: no allocation per frame
    std::vector<char> m_Triggers;                // per controller trigger: set
    int m_Current = -1;
    float m_Time = 0.f;                          // seconds into the current state, at state speed
    int m_Next = -1;                             // cross-fading to this state, or -1
    float m_NextTime = 0.f;
    float m_FadeElapsed = 0.f;
    float m_FadeDuration = 0.f;
    int m_ListIndex = -1;                        // slot in AnimationSystem's list
};

}  // namespace Engine
