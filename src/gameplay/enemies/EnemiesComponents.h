#pragma once
// Makes the enemy components known to object templates ("EnemyBase"). Call once at
// start-up.

namespace Core {

void RegisterEnemiesComponents();

}  // namespace Core
