// The state machine an Animator runs: states that play clips, a default state, and transitions
// taken on named triggers (also from any state) or when a state's clip reaches an exit time.
// Controllers are .controller files of the resource folder:
//
//   {"defaultState": "Idle",
//    "states": [{"name": "Idle", "clip": "animals/idle"},                  // a clip path, or a clip inline
//               {"name": "Jump", "clip": {"curves": [...]}, "speed": 1.5}],
//    "transitions": [{"from": "Any", "to": "Jump", "trigger": "Jump", "duration": 0.1},
//                    {"from": "Jump", "to": "Idle", "exitTime": 1.0, "duration": 0.2}],
//    "triggers": ["Idle", "Jump"]}                                          // optional: triggers no transition uses
//
// "defaultState" defaults to the first state. A transition has a trigger, an exit time (in
// normalized time of its state: 1 is one play of the clip) or both; one from "Any" needs a
// trigger and, unless "canTransitionToSelf" is false, also restarts the state it leads to.
#pragma once

#include "platform/animation/AnimationClip.h"

#include <memory>
#include <string>
#include <vector>

namespace Engine {

class AnimatorController : public Object {
public:
    static constexpr int AnyState = -1;

    struct State {
        std::string name;
        std::shared_ptr<AnimationClip> clip;   // may be null: the state holds the pose
        float speed = 1.f;
    };
    struct Transition {
        int from = AnyState;                   // a state index, or AnyState
        int to = 0;
        int trigger = -1;                      // index into triggers(), -1 for none
        float exitTime = -1.f;                 // normalized; < 0 for none
        float duration = 0.f;                  // seconds of cross-fade
        bool canTransitionToSelf = true;       // from AnyState only
    };

    explicit AnimatorController(std::string name = "Controller");
    ~AnimatorController() override;

    // --- Building (code or file) ---------------------------------------------------------------
    int AddState(std::string name, std::shared_ptr<AnimationClip> clip, float speed = 1.f);   // its index
    int AddTrigger(std::string name);                          // its index; the same name gives the same index
    void AddTransition(Transition transition);                 // throws std::invalid_argument for bad indices
    void SetDefaultState(int index);
    static std::shared_ptr<AnimatorController> Read(const JsonReader& controller, std::string name);   // throws AssetError
    static AssetLoader Loader();                                // .controller

    // --- Facts -----------------------------------------------------------------------------
    const std::vector<State>& states() const { return m_States; }
    const std::vector<Transition>& transitions() const { return m_Transitions; }
    const std::vector<std::string>& triggers() const { return m_Triggers; }
    int defaultState() const { return m_Default; }
    int FindState(std::string_view name) const;                // -1 if none
    int FindTrigger(std::string_view name) const;              // -1 if none

private:
    std::vector<State> m_States;
    std::vector<Transition> m_Transitions;     // in file order: the first that holds is taken
    std::vector<std::string> m_Triggers;
    int m_Default = 0;
};

}  // namespace Engine
