#pragma once
// The guard walks to its patrol target (or home) and stands again on arrival, unless it
// sees the player or a body on the way.

#include "platform/animation/StateBehaviour.h"

namespace nk {
class NavMeshAgent;
class Transform;
}  // namespace nk

namespace Core {

class NormalEnemyController;

class NormalEnemyMoveState final : public nk::StateBehaviour {
public:
    nk::Transform* transform = nullptr;
    nk::NavMeshAgent* agent = nullptr;
    NormalEnemyController* controller = nullptr;
    bool stop = false;

    void OnStateEnter(nk::Animator& animator) override;
    void OnStateUpdate(nk::Animator& animator) override;
    void OnStateExit(nk::Animator& animator) override;
};

}  // namespace Core
