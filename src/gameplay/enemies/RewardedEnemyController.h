#pragma once
// The bonus enemy of the waves: harmless, it runs straight ahead and turns away from walls
// (RewardedEnemyMoveState) until the knife pays out what its EnemyBase settings drop. It
// moves its transform itself and needs no navigation agent.

#include "gameplay/enemies/EnemyBase.h"

namespace Core {

class RewardedEnemyController : public EnemyBase {
public:
    float moveSpeed = 4;  // world units per second of game time

    static void Describe(nk::FieldList<RewardedEnemyController>& f);
};

}  // namespace Core
