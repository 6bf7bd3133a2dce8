#pragma once
// Makes the ordinary guard known to object templates ("NormalEnemyController") and its
// behaviour states to animator controllers. Call once at start-up.

namespace Core {

void RegisterGuardComponents();

}  // namespace Core
