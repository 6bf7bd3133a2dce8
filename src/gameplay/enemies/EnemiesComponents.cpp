/*
 * Ties names to C++ types in two registries, one for components and one for animator behaviour
 * states. The string is the key, and here each equals the class name, so renaming a class does not
 * change what data must ask for. A new enemy class or state needs its own line here.
 */
#include "gameplay/enemies/EnemiesComponents.h"

#include "gameplay/enemies/BossEnemyAttackState.h"
#include "gameplay/enemies/BossEnemyController.h"
#include "gameplay/enemies/BossEnemyDeathState.h"
#include "gameplay/enemies/BossEnemyHurtState.h"
#include "gameplay/enemies/BossEnemyIdleState.h"
#include "gameplay/enemies/BossEnemyMoveState.h"
#include "gameplay/enemies/EnemyBase.h"
#include "gameplay/enemies/RewardedEnemyController.h"
#include "gameplay/enemies/RewardedEnemyDeathState.h"
#include "gameplay/enemies/RewardedEnemyHurtState.h"
#include "gameplay/enemies/RewardedEnemyMoveState.h"
#include "platform/animation/StateBehaviourRegistry.h"
#include "platform/templates/ComponentRegistry.h"

namespace Core {

void RegisterEnemiesComponents() {
    nk::ComponentRegistry& registry = nk::ComponentRegistry::Instance();
    // The base class is registered as well as its subclasses; it has a Describe of its own that
    // lists the shared fields.
    registry.Register<EnemyBase>("EnemyBase");
    registry.Register<BossEnemyController>("BossEnemyController");
    registry.Register<RewardedEnemyController>("RewardedEnemyController");
    // These states keep data of one enemy, such as controller and timer, in their fields, so one
    // state object cannot serve two enemies at once.
    nk::StateBehaviourRegistry::Register<BossEnemyIdleState>("BossEnemyIdleState");
    nk::StateBehaviourRegistry::Register<BossEnemyMoveState>("BossEnemyMoveState");
    nk::StateBehaviourRegistry::Register<BossEnemyAttackState>("BossEnemyAttackState");
    nk::StateBehaviourRegistry::Register<BossEnemyHurtState>("BossEnemyHurtState");
    nk::StateBehaviourRegistry::Register<BossEnemyDeathState>("BossEnemyDeathState");
    nk::StateBehaviourRegistry::Register<RewardedEnemyMoveState>("RewardedEnemyMoveState");
    nk::StateBehaviourRegistry::Register<RewardedEnemyHurtState>("RewardedEnemyHurtState");
    nk::StateBehaviourRegistry::Register<RewardedEnemyDeathState>("RewardedEnemyDeathState");
}

}  // namespace Core
