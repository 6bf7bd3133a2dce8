#pragma once
// A knife hit landed: the guard is thrown back away from the player with its cone hidden,
// and a lethal hit picks the death animation (the second one after a super hit).

#include "platform/animation/StateBehaviour.h"
#include "platform/math/Vec.h"

namespace nk {
class Transform;
}

namespace Core {

class NormalEnemyController;

class NormalEnemyHurtState final : public nk::StateBehaviour {
public:
    nk::Transform* transform = nullptr;
    NormalEnemyController* controller = nullptr;
    nk::Vec3 dir;
    nk::Vec3 curBackPos;

    void OnStateEnter(nk::Animator& animator) override;
    void OnStateUpdate(nk::Animator& animator) override;
    void OnStateExit(nk::Animator& animator) override;
};

}  // namespace Core
