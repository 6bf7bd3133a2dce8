#pragma once
// The boss walking to its next route point; it is blind on the way and stands again on
// arrival.

#include "platform/animation/StateBehaviour.h"
#include "platform/scene/Object.h"

namespace nk {
class NavMeshAgent;
}  // namespace nk

namespace Core {

class BossEnemyController;

class BossEnemyMoveState final : public nk::StateBehaviour {
public:
    static constexpr float kArrival = 0.1f;

    void OnStateEnter(nk::Animator& animator) override;
    void OnStateUpdate(nk::Animator& animator) override;
    void OnStateExit(nk::Animator& animator) override;

    nk::Ref<BossEnemyController> controller;
    nk::Ref<nk::NavMeshAgent> agent;
    bool stop = false;
};

}  // namespace Core
