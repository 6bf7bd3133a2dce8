/*
 * Binds text names to the guard's types in two registries: one takes the controller, the other the
 * eight animator states. States such as idle and attack fetch the controller from the animator's
 * object, so a guard needs both halves to act.
 */
#include "gameplay/enemies/guard/GuardComponents.h"

#include "gameplay/enemies/guard/NormalEnemyAlertState.h"
#include "gameplay/enemies/guard/NormalEnemyAttackState.h"
#include "gameplay/enemies/guard/NormalEnemyController.h"
#include "gameplay/enemies/guard/NormalEnemyDeathState.h"
#include "gameplay/enemies/guard/NormalEnemyHurtState.h"
#include "gameplay/enemies/guard/NormalEnemyIdleState.h"
#include "gameplay/enemies/guard/NormalEnemyMoveState.h"
#include "gameplay/enemies/guard/NormalEnemySearchState.h"
#include "gameplay/enemies/guard/NormalEnemyTraceState.h"
#include "platform/animation/StateBehaviourRegistry.h"
#include "platform/templates/ComponentRegistry.h"

namespace Core {

void RegisterGuardComponents() {
    // The string is what templates refer to, so the class can be renamed freely while the string
    // has to stay.
    nk::ComponentRegistry::Instance().Register<NormalEnemyController>("NormalEnemyController");
    using Registry = nk::StateBehaviourRegistry;
    // Likewise, each state's string must match the one used in animator controller data.
    Registry::Register<NormalEnemyIdleState>("NormalEnemyIdleState");
    Registry::Register<NormalEnemyMoveState>("NormalEnemyMoveState");
    Registry::Register<NormalEnemyAlertState>("NormalEnemyAlertState");
    Registry::Register<NormalEnemyTraceState>("NormalEnemyTraceState");
    Registry::Register<NormalEnemySearchState>("NormalEnemySearchState");
    Registry::Register<NormalEnemyAttackState>("NormalEnemyAttackState");
    Registry::Register<NormalEnemyHurtState>("NormalEnemyHurtState");
    Registry::Register<NormalEnemyDeathState>("NormalEnemyDeathState");
}

}  // namespace Core
