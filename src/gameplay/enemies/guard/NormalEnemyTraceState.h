#pragma once
// The guard walks to the point it traces (a noise, a body, where the player slipped out of
// sight) and searches there, or where it stands once it strays too far from its patrol.

#include "platform/animation/StateBehaviour.h"

namespace nk {
class NavMeshAgent;
class Transform;
}  // namespace nk

namespace Core {

class NormalEnemyController;

class NormalEnemyTraceState final : public nk::StateBehaviour {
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
