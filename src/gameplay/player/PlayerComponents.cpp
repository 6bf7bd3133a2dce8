/*
 * Registers the player's component types and one animation behaviour under the names that
 * templates use to ask for them. The strings are lookup keys, so renaming one means changing the
 * templates too.
 */
#include "gameplay/player/PlayerComponents.h"

#include "gameplay/player/BulletController.h"
#include "gameplay/player/KnifeReachCue.h"
#include "gameplay/player/MoneyController.h"
#include "gameplay/player/PlayerAttackState.h"
#include "gameplay/player/PlayerController.h"
#include "gameplay/player/WeaponController.h"
#include "platform/animation/StateBehaviourRegistry.h"
#include "platform/templates/ComponentRegistry.h"

namespace Core {

void RegisterPlayerComponents() {
    nk::ComponentRegistry& registry = nk::ComponentRegistry::Instance();
    registry.Register<PlayerController>("PlayerController");
    registry.Register<WeaponController>("WeaponController");
    registry.Register<MoneyController>("MoneyController");
    registry.Register<BulletController>("BulletController");
    registry.Register<KnifeReachCue>("KnifeReachCue");
    // Animation state behaviours have a registry of their own, apart from the components above.
    nk::StateBehaviourRegistry::Register<PlayerAttackState>("PlayerAttackState");
}

}  // namespace Core
