#pragma once
// Makes the player's components and the pickups around it known to object templates
// ("PlayerController", "WeaponController", "MoneyController", "BulletController") and the
// attack states' behaviour ("PlayerAttackState"). Call once at start-up.

namespace Core {

void RegisterPlayerComponents();

}  // namespace Core
