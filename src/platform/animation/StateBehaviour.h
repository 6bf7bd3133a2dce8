#pragma once
// Game logic attached to an animator state: the animator calls it when the state is
// entered, on every animator update while it is current, and when it is left. Each
// animator owns one instance per state that lists the class, so fields keep per-object
// state.

namespace nk {

class Animator;

class StateBehaviour {
public:
    virtual ~StateBehaviour() = default;
    virtual void OnStateEnter(Animator& /*animator*/) {}
    virtual void OnStateUpdate(Animator& /*animator*/) {}
    virtual void OnStateExit(Animator& /*animator*/) {}
};

}  // namespace nk
