#pragma once
// An animator controller asset: named parameters, states with their motions and
// behaviour states, and the transitions between them. Parsed once from JSON text and
// shared, read-only, by every Animator that uses it.
//
// Format:
//   {
//     "defaultState": "Idle",                  // optional; the first state otherwise
//     "parameters": [
//       {"name": "beHurt", "type": "trigger"},
//       {"name": "isRun", "type": "bool", "default": false},
//       {"name": "deathType", "type": "int", "default": 0}
//     ],
//     "states": [
//       {"name": "Idle", "motion": "idle", "speed": 1, "length": 1.2,
//        "behaviours": ["NormalEnemyIdleState"]}
//     ],
//     "transitions": [
//       {"from": "Idle", "to": "Move", "conditions": [{"param": "isRun", "is": true}]},
//       {"from": "*", "to": "Hurt", "canTransitionToSelf": true,
//        "conditions": [{"param": "beHurt"}, {"param": "deathType", "equals": 0}]},
//       {"from": "Hurt", "to": "Idle", "exitTime": 1}
//     ]
//   }
//
// States: "motion" names the clip the visuals play (default: the state's name), "speed"
// multiplies playback (default 1), "length" is the motion's length in seconds (default 1),
// "behaviours" lists behaviour state classes by registered name.
//
// Conditions: a trigger condition is just {"param": name} and holds while the trigger is
// set; a bool one has "is": true|false; an int one has exactly one of "equals",
// "notEquals", "greater", "less" with an integer.
//
// Transitions: "from" is a state name or "*" for any state. "exitTime" (normalized time of
// the source state's motion, 1 = one full play) makes the transition wait until the state
// has played that far; a transition needs conditions, an exit time or both. Each frame
// the candidates are tried from the highest "priority" (default 0) down; at equal priority
// any-state transitions come before the state's own ones, and then file order decides.
// An any-state transition skips the state it leads to unless "canTransitionToSelf" is true.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace nk {

enum class AnimatorParameterType { Trigger, Bool, Int };

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Trigger;
    int defaultValue = 0;  // bools and triggers as 0 or 1
};

enum class AnimatorConditionMode { TriggerSet, IsTrue, IsFalse, Equals, NotEquals, Greater, Less };

struct AnimatorCondition {
    int parameter = 0;
    AnimatorConditionMode mode = AnimatorConditionMode::TriggerSet;
    int threshold = 0;

    bool Holds(int value) const;
};

struct AnimatorTransition {
    static constexpr int kAnyState = -1;
    int from = kAnyState;
    int to = 0;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 0;
    bool canTransitionToSelf = false;
    int priority = 0;
};

struct AnimatorState {
    std::string name;
    std::string motion;
    float speed = 1;
    float length = 1;
    std::vector<std::string> behaviours;
    // Indices into the controller's transitions, in the order they are tried while this
    // state is current (its own and the any-state ones merged).
    std::vector<int> candidates;
};

class AnimatorController {
public:
    // Null (and an error line naming `key`) when the text is not a valid controller.
    static std::shared_ptr<const AnimatorController> Parse(std::string_view jsonText,
                                                           std::string_view key = {});

    const std::vector<AnimatorParameter>& parameters() const { return parameters_; }
    const std::vector<AnimatorState>& states() const { return states_; }
    const std::vector<AnimatorTransition>& transitions() const { return transitions_; }
    int defaultState() const { return defaultState_; }

    // Index or -1.
    int FindState(std::string_view name) const;
    int FindParameter(std::string_view name) const;

private:
    friend class AnimatorControllerReader;
    std::vector<AnimatorParameter> parameters_;
    std::vector<AnimatorState> states_;
    std::vector<AnimatorTransition> transitions_;
    int defaultState_ = 0;
};

}  // namespace nk
