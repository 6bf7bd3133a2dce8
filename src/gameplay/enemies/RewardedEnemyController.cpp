/*
 * Lists the shared enemy fields first, then adds moveSpeed, the one setting of its own.
 */
#include "gameplay/enemies/RewardedEnemyController.h"

#include "platform/templates/ComponentRegistry.h"

namespace Core {

void RewardedEnemyController::Describe(nk::FieldList<RewardedEnemyController>& f) {
    DescribeEnemy(f);
    f.Field("moveSpeed", &RewardedEnemyController::moveSpeed);
}

}  // namespace Core
