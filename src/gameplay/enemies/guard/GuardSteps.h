#pragma once
// Small steps several of the guard's behaviour states share: arrival on the navigation
// mesh, the HUD's marker events and the guard's sounds (its knock-back is KnockBack's,
// as every enemy's).

#include "platform/math/Vec.h"

namespace nk {
class GameObject;
class NavMeshAgent;
}  // namespace nk

namespace Core::GuardSteps {

// The agent has planned its walk and stands within a hair of its end.
bool Arrived(const nk::NavMeshAgent& agent);

// The HUD's marker over the guard: an exclamation while alerted, a question mark while it
// traces or searches; removed once it has seen the player or given up.
void SetEnemyTip(bool alert, nk::GameObject& guard);
void RemoveEnemyTip(nk::GameObject& guard);

void PlaySound(const char* clipName);

}  // namespace Core::GuardSteps
