#pragma once
// The guard stands: it watches for the player and bodies, and after the idle time either
// sets off along its patrol or, with nowhere to walk, turns about one way and back.

#include "platform/animation/StateBehaviour.h"

namespace nk {
class Transform;
}

namespace Core {

class NormalEnemyController;

class NormalEnemyIdleState final : public nk::StateBehaviour {
public:
    NormalEnemyController* controller = nullptr;
    nk::Transform* transform = nullptr;
    nk::Animator* curAnimator = nullptr;
    int angleSign = 1;
    float timer = 0;
    bool stop = false;

    void OnStateEnter(nk::Animator& animator) override;
    void OnStateUpdate(nk::Animator& animator) override;
    void OnStateExit(nk::Animator& animator) override;

private:
    void DoNextAction();
};

}  // namespace Core
