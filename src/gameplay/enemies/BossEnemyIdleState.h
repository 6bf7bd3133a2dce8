#pragma once
// The boss standing: it turns back to its first facing, looks about by lookAngle one way
// and back every Global.boss_enemy_idle_time seconds, and attacks once it sees the player.

#include "platform/animation/StateBehaviour.h"
#include "platform/scene/Object.h"

namespace Core {

class BossEnemyController;

class BossEnemyIdleState final : public nk::StateBehaviour {
public:
    void OnStateEnter(nk::Animator& animator) override;
    void OnStateUpdate(nk::Animator& animator) override;

    nk::Ref<BossEnemyController> controller;
    float timer = 0;
    int angleSign = 1;
    bool stop = false;
};

}  // namespace Core
