#pragma once
// The bonus enemy running: straight along its facing, and whenever a wall comes within a
// unit ahead it starts a half-second turn of 120 to 209 degrees (the shorter way round).

#include "platform/animation/StateBehaviour.h"
#include "platform/physics/RaycastHit.h"
#include "platform/scene/Object.h"

namespace Core {

class RewardedEnemyController;

class RewardedEnemyMoveState final : public nk::StateBehaviour {
public:
    static constexpr float kWallReach = 1;
    static constexpr float kTurnTime = 0.5f;
    static constexpr int kTurnMin = 120;
    static constexpr int kTurnMax = 209;

    void OnStateEnter(nk::Animator& animator) override;
    void OnStateUpdate(nk::Animator& animator) override;

    nk::Ref<RewardedEnemyController> controller;
    nk::RaycastHit hit;
};

}  // namespace Core
