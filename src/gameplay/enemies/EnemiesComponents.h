#pragma once
// Makes the enemy components known to object templates and their behaviour states to the
// animators. Call once at start-up.

namespace Core {

void RegisterEnemiesComponents();

}  // namespace Core
