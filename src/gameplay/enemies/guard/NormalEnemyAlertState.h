#pragma once
// The guard has heard a hit or seen a body: it stands the alert time, seeing nothing, then
// goes to look.

#include "platform/animation/StateBehaviour.h"

namespace nk {
class Transform;
}

namespace Core {

class NormalEnemyController;

class NormalEnemyAlertState final : public nk::StateBehaviour {
public:
    nk::Transform* transform = nullptr;
    NormalEnemyController* controller = nullptr;
    float timer = 0;
    bool stop = false;

    void OnStateEnter(nk::Animator& animator) override;
    void OnStateUpdate(nk::Animator& animator) override;
};

}  // namespace Core
