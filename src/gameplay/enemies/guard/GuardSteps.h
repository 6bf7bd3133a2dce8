#pragma once
// Small steps several of the guard's behaviour states share: arrival on the navigation
// mesh, the HUD's marker events, the knock-back away from the player and the guard's
// sounds.

#include "platform/math/Vec.h"

namespace nk {
class GameObject;
class NavMeshAgent;
class Transform;
}  // namespace nk

namespace Core::GuardSteps {

// The agent has planned its walk and stands within a hair of its end.
bool Arrived(const nk::NavMeshAgent& agent);

// The HUD's marker over the guard: an exclamation while alerted, a question mark while it
// traces or searches; removed once it has seen the player or given up.
void SetEnemyTip(bool alert, nk::GameObject& guard);
void RemoveEnemyTip(nk::GameObject& guard);

// The unit direction from the player to the guard on the floor, zero without a player.
nk::Vec3 AwayFromPlayer(const nk::Transform& guard);
// Where a knife hit throws the guard: Global.beat_back_distance along `away`.
nk::Vec3 BeatBackPoint(const nk::Transform& guard, nk::Vec3 away);
// One frame of the knock-back: the share frame time × Global.beat_back_speed of the way
// left, so the guard slows as it nears the point.
void StepBeatBack(nk::Transform& guard, nk::Vec3 backPoint);

void PlaySound(const char* clipName);

}  // namespace Core::GuardSteps
