#pragma once
// The guard has the player in sight: it turns toward them and shoots every attack
// interval, the first shot at once; once the player is out of sight it traces the edge of
// its sight in the player's direction.

#include "platform/animation/StateBehaviour.h"

namespace nk {
class Transform;
}

namespace Core {

class NormalEnemyController;
class PlayerController;

class NormalEnemyAttackState final : public nk::StateBehaviour {
public:
    static constexpr float kTurnBlend = 0.2f;  // share of the turn toward the player a frame

    nk::Transform* transform = nullptr;
    NormalEnemyController* controller = nullptr;
    PlayerController* player = nullptr;
    float timer = 0;
    bool stop = false;

    void OnStateEnter(nk::Animator& animator) override;
    void OnStateUpdate(nk::Animator& animator) override;

private:
    void Attack();
};

}  // namespace Core
