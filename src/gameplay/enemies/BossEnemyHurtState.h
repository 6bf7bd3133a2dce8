#pragma once
// The boss hit by the knife: thrown back from the player with its cone hidden, and sent
// to its death animation when the hit was lethal.

#include "platform/animation/StateBehaviour.h"
#include "platform/math/Vec.h"
#include "platform/scene/Object.h"

namespace Core {

class BossEnemyController;

class BossEnemyHurtState final : public nk::StateBehaviour {
public:
    void OnStateEnter(nk::Animator& animator) override;
    void OnStateUpdate(nk::Animator& animator) override;
    void OnStateExit(nk::Animator& animator) override;

    nk::Ref<BossEnemyController> controller;
    nk::Vec3 dir;
    nk::Vec3 curBackPos;
};

}  // namespace Core
